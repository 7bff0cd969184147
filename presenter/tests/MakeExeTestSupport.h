// The Voru zid Izid tests' fixture: a sheet with the four pages over a
// settings copy, boxes recorded and answered, and the video handler of the
// files the test names as screen-codec AVIs.
#pragma once

#include "PresenterTestSupport.h"

#include <presenter/MakeExeWizard.h>
#include <presenter/PackingProgressDlg.h>

#include <resources/manager/package_ids.h>
#include <resources/manager/production_ids.h>

#include <platform/testing/TestEnvironment.h>
#include <platform/win/MessageBox.h>
#include <platform/win/ui/ColorDialog.h>
#include <platform/win/ui/ComboBox.h>
#include <platform/win/ui/DialogControls.h>

#include <QAbstractButton>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>

#include <vector>

namespace presenter_test {

using tavex::win::DlgControl;
using tavex::win::DlgItemText;
using tavex::win::SetDlgItemText;

// Goes through QString so that gtest compares and prints the resource text as a plain std::string.
inline std::string Loaded(UINT id)
{
    CString text;
    text.LoadString(id);
    return text.qt().toStdString();
}

template <typename T> T* Control(const CWnd& page, int id)
{
    return DlgControl<T>(&page, id);
}

class MakeExeWizardTest : public ::testing::Test
{
protected:
    // The box handler and the video query are set through static or free functions and their
    // lambdas capture this fixture, so the ones they replace are kept for TearDown to put back.
    void SetUp() override
    {
        root = tavex::testing::Home() + QStringLiteral("/voru");
        QDir().mkpath(root);
        settings.m_VoruZidIzidConfig.m_crPlayerBackColor = 0;
        previousBox = tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            boxes.push_back(call);
            // The call is recorded before onBox runs, so boxes holds it whichever answer is given.
            if (onBox)
                return onBox(call);
            // The low four bits of type name the button set, and icon flags sit above them.
            // MB_YESNO | MB_ICONQUESTION is 0x24, and 0x24 & 0xF is 4, which is MB_YESNO, so such
            // a box gets answer and the other sets get IDOK.
            return (call.type & 0xF) == MB_YESNO ? answer : IDOK;
        });
        previousQuery = CMakeExeWizardStartPage::SetHandlerQuery([this](const CString& path, DWORD& fourcc) {
            // Paths are matched as plain strings, so qvxcFiles must hold the same spelling that
            // the page passes on.
            fourcc = qvxcFiles.contains(path.qt()) ? MAKEFOURCC('q', 'v', 'x', 'c') : MAKEFOURCC('M', 'J', 'P', 'G');
            return true;
        });
    }
    void TearDown() override
    {
        // The sheet goes while the fixture's box handler is still in place. A test that did not
        // call Open has no widget to destroy.
        if (sheet.GetWidget())
            sheet.DestroyWindow();
        tavex::SetMessageBoxHandler(previousBox);
        CMakeExeWizardStartPage::SetHandlerQuery(previousQuery);
        // These three hooks are static on the finish page, so a value that one test sets would
        // otherwise reach the next.
        CMakeExeWizardFinishPage::SetZipFactory({});
        CMakeExeWizardFinishPage::SetProgramFolder(CString());
        CMakeExeWizardFinishPage::SetProgressHook({});
    }

    static constexpr DWORD MAKEFOURCC(char a, char b, char c, char d)
    {
        // The first character lands in the lowest byte: 'M', 'J', 'P', 'G' gives 0x47504A4D. The
        // BYTE casts keep a negative char from spreading its sign into the higher bytes.
        return DWORD(BYTE(a)) | DWORD(BYTE(b)) << 8 | DWORD(BYTE(c)) << 16 | DWORD(BYTE(d)) << 24;
    }

    QString File(const QString& relative, const QByteArray& bytes = "RIFF....AVI ")
    {
        const QString path = root + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        // The file closes as it leaves scope, so its bytes are written when the caller gets the
        // path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    void Open()
    {
        sheet.AddPage(&start);
        sheet.AddPage(&finish);
        sheet.AddPage(&avi);
        sheet.AddPage(&qvxc);
        sheet.SetWizardMode();
        ASSERT_TRUE(sheet.Create());
        sheet.GetWidget()->show();
    }

    // Through the start page to the options page of the AVI's kind.
    void GoToOptions(const QString& video, const QString& exe = QString())
    {
        Open();
        SetDlgItemText(&start, IDC_VIDEO_FILE, CString(video));
        SetDlgItemText(&start, IDC_EXE_FILE, CString(exe.isEmpty() ? root + "/out.exe" : exe));
        sheet.PressButton(ID_WIZNEXT);
    }

    void Click(CWnd* page, int id)
    {
        auto* button = DlgControl<QAbstractButton>(page, id);
        ASSERT_TRUE(button) << id;
        button->click();
    }
    bool IsEnabled(CWnd* page, int id) const
    {
        QWidget* widget = page->GetDlgItemWidget(id);
        // A control that the page does not have counts as disabled.
        return widget && widget->isEnabled();
    }

    QString root;
    CManagerSettings settings;
    // The pages below hold pointers to the settings and the sheet. Members are destroyed in
    // reverse order, so both must stay declared before the pages.
    CPropertySheet sheet{u"Production Wizard"};
    CMakeExeWizardStartPage start{&sheet, &settings};
    CMakeExeWizardFinishPage finish{&sheet, &settings};
    CMakeExeWizardAviPage avi{&sheet, &settings};
    CMakeExeWizardAviQvxcPage qvxc{&sheet, &settings};
    std::vector<tavex::MessageBoxCall> boxes;
    std::function<int(const tavex::MessageBoxCall&)> onBox;
    int answer = IDNO;
    QSet<QString> qvxcFiles;
    tavex::MessageBoxHandler previousBox;
    CMakeExeWizardStartPage::HandlerQuery previousQuery;
};

} // namespace presenter_test
