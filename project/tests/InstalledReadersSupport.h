// A recording test with the real reader libraries registered in the test's
// own machine store, as an installed program has them: recordings opened
// here bind their capture files without reader messages.
#pragma once

#include "RecordingTestSupport.h"

#include <platform/com/ComRuntime.h>

#include <QFile>

#include <cstdlib>

namespace project_test {

class InstalledReadersTest : public RecordingTest
{
protected:
    void SetUp() override
    {
        RecordingTest::SetUp();
        const QString store = home + QStringLiteral("/machine-registry.json");
        setenv("TAVEX_MACHINE_REGISTRY", QFile::encodeName(store).constData(), 1);
        for (const char* library : {TAVEX_EVENTREADER_LIBRARY, TAVEX_CHATREADER_LIBRARY}) {
            HRESULT hr = S_OK;
            const tavex::com::InprocServer* server = tavex::com::LoadInprocServer(QString::fromUtf8(library), &hr);
            ASSERT_NE(server, nullptr) << library;
            ASSERT_EQ(server->DllRegisterServer(), S_OK) << library;
        }
    }
    void TearDown() override
    {
        RecordingTest::TearDown();
        unsetenv("TAVEX_MACHINE_REGISTRY");
    }
};

} // namespace project_test
