// Shared by the dialog tests: a project fixture that also resets the modal
// hook, recordings with only an identity and a name, and a PNG per state
// under screenshots/project.
#pragma once

#include "../ProjectTestSupport.h"

#include <platform/win/ui/Dialog.h>

#include <QDir>
#include <QWidget>

namespace project_test {

inline void Shot(QWidget* widget, const QString& name)
{
    const QString dir = QStringLiteral(TAVEX_PROJECT_SHOTS);
    QDir().mkpath(dir);
    widget->grab().toImage().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

class DialogTest : public ProjectTest
{
protected:
    void TearDown() override
    {
        CDialog::SetModalHook(nullptr);
        ProjectTest::TearDown();
    }
    std::shared_ptr<QVXSorvaSession> Recording(BYTE guid, const char16_t* name)
    {
        auto recording = std::make_shared<QVXSorvaSession>(Project());
        recording->SetGUID(GuidOf(guid));
        recording->SetName(name);
        return recording;
    }
};

} // namespace project_test
