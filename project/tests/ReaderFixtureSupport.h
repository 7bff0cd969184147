// A recording test whose readers come from the fixture library, registered
// in the test's own machine store under the classes each test names, in the
// readers' category or outside it.
#pragma once

#include "RecordingTestSupport.h"
#include "fixtures/RecordingReaderControl.h"

#include <platform/com/ComRuntime.h>
#include <platform/com/Registrar.h>

#include <dlfcn.h>

namespace project_test {

class ReaderFixtureTest : public RecordingTest
{
protected:
    void SetUp() override
    {
        // Must come first, since it sets home, from which the store's path is built.
        RecordingTest::SetUp();
        const QString store = home + QStringLiteral("/machine-registry.json");
        // Set before the library is loaded and before a class is registered, so that registrations
        // go to the test's own store.
        setenv("TAVEX_MACHINE_REGISTRY", QFile::encodeName(store).constData(), 1);
        HRESULT hr = S_OK;
        ASSERT_NE(tavex::com::LoadInprocServer(QStringLiteral(TAVEX_FIXTURE_RECORDING_READER), &hr), nullptr);
        // RTLD_NOLOAD loads nothing; it returns a handle to the copy just loaded. The control
        // function then reaches the same state the readers use, and null would mean the library is
        // not in the process.
        void* library = dlopen(TAVEX_FIXTURE_RECORDING_READER, RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(library, nullptr);
        auto control = reinterpret_cast<FixtureReaderControlFn>(dlsym(library, "TavexFixtureReaderControl"));
        ASSERT_NE(control, nullptr);
        // The state belongs to the library, which can stay loaded from one test to the next.
        // Resetting it stops recorded calls and settings from carrying over.
        fixture = control();
        *fixture = FixtureReaderControl{};
    }
    void TearDown() override
    {
        // Recordings are unloaded here while the variable still names the test's store; only then
        // is it removed.
        RecordingTest::TearDown();
        unsetenv("TAVEX_MACHINE_REGISTRY");
    }

    // The fixture as the class; in the readers' category unless told not.
    void Register(const GUID& clsid, bool inCategory = true)
    {
        // A GUID in braces takes 38 characters and its terminator one more, so 40 is enough.
        WCHAR buffer[40];
        StringFromGUID2(clsid, buffer, 40);
        const QString id = QString::fromUtf16(buffer);
        QString script = QStringLiteral("HKCR { NoRemove CLSID { ForceRemove %1 = s 'Fixture' { ForceRemove "
                                        "InprocServer32 = s '%MODULE%' { val ThreadingModel = s 'Apartment' } ")
                             .arg(id);
        // The category key goes in while the class's own key is still open; the closing braces
        // after it end the class, CLSID and HKCR in turn.
        if (inCategory)
            script += QStringLiteral("ForceRemove 'Implemented Categories' { ForceRemove "
                                     "{4F19F86C-0ABB-421b-B5EE-D5CEFC67DCB8} } ");
        script += QStringLiteral("} } }");
        CRegObject registrar;
        const std::u16string module = QStringLiteral(TAVEX_FIXTURE_RECORDING_READER).toStdU16String();
        // Fills in %MODULE% in the script, so the class's server path is the fixture library.
        registrar.AddReplacement(u"MODULE", module.c_str());
        const std::u16string text = script.toStdU16String();
        ASSERT_EQ(registrar.StringRegister(text.c_str()), S_OK);
    }

    void RegisterMarkerAndTask()
    {
        Register(CLSID_CoMarkerEvents);
        Register(CLSID_CoTaskEvents);
    }

    // A capture file naming the class at offset 12 (format 0x10300).
    static void WriteCapture(const QString& path, const GUID& clsid, DWORD version = 0x10300, int size = 64)
    {
        QByteArray bytes(size, '\0');
        auto put32 = [&](int at, DWORD v) {
            // Bytes are written lowest first and cut off at the file's end, so a test can make a
            // truncated file: with size 14 only the low two bytes of Data1 are kept.
            for (int i = 0; i < 4 && at + i < size; ++i)
                bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        };
        put32(4, version);
        put32(12, clsid.Data1);
        // The GUID fills bytes 12 to 27, so its remaining fields are written only when all 16
        // bytes fit.
        if (size >= 28) {
            bytes[16] = static_cast<char>(clsid.Data2 & 0xFF);
            bytes[17] = static_cast<char>(clsid.Data2 >> 8);
            bytes[18] = static_cast<char>(clsid.Data3 & 0xFF);
            bytes[19] = static_cast<char>(clsid.Data3 >> 8);
            for (int i = 0; i < 8; ++i)
                bytes[20 + i] = static_cast<char>(clsid.Data4[i]);
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Calls of the class (first 8 hex digits), without its prefix.
    std::vector<std::string> CallsOf(const char* tag) const
    {
        std::vector<std::string> out;
        const std::string prefix = std::string(tag) + ":";
        // Searching backwards from position 0 can match only at the start. With tag "ABCD1234",
        // the call "ABCD1234:Open" is returned as "Open".
        for (const std::string& call : fixture->calls)
            if (call.rfind(prefix, 0) == 0)
                out.push_back(call.substr(prefix.size()));
        return out;
    }

    // A generated recording with the two screen media stand-ins, opened.
    std::shared_ptr<QVXSorvaSession> OpenWith(gen::SummarySpec recipe, const std::function<void(const QString&)>& files)
    {
        // The folder, media and the test's own files must be in place before the recording is
        // opened. The callback receives the RO_DATA path with its trailing slash.
        const QString folder = Make(recipe);
        TouchMedia(folder, {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")});
        files(folder + QStringLiteral("/RO_DATA/"));
        auto recording = NewRecording();
        // EXPECT_EQ reports a failed open but still lets the recording be returned, which
        // ASSERT_EQ cannot do in a function with a return value.
        EXPECT_EQ(OpenRecording(recording), 0);
        return recording;
    }

    FixtureReaderControl* fixture = nullptr;
};

} // namespace project_test
