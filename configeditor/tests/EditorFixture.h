// What the editor's window tests share: message boxes and tips recorded and
// answered, sheets driven from inside their modal loop, and a PNG per state
// under screenshots/configeditor/.
#pragma once

#include <configeditor/ConfigView.h>
#include <configeditor/StudyDetailsSheet.h>

#include <interfaces/TipDialog.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/win/CommandIds.h>
#include <platform/win/MessageBox.h>
#include <platform/win/ui/PropertySheet.h>
#include <utility/Tips.h>

#include <QDir>
#include <QLocale>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace configeditor_tests {

struct Recorded {
    std::vector<QString> boxes;
    std::vector<UINT> tips;
    int answer = IDOK;
};

class RecordingTip : public ITipDialog
{
public:
    explicit RecordingTip(Recorded* recorded) : m_recorded(recorded) {}
    void SetTip(UINT number, const CString&) override { m_recorded->tips.push_back(number); }
    void SetTextIcon(UINT) override {}
    void HideShowAgain(BOOL) override {}
    void SetTextImages(UINT, UINT, UINT, int, int) override {}
    void SetShowAgain(BOOL) override {}
    INT_PTR DoModal() override { return IDOK; }
    BOOL GetShowAgain() const override { return TRUE; }

private:
    Recorded* m_recorded;
};

class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            recorded.boxes.push_back(call.text);
            return recorded.answer;
        });
        SetTipDialogFactory([this](QWidget*, UINT) { return std::make_unique<RecordingTip>(&recorded); });
    }
    void TearDown() override
    {
        tavex::SetMessageBoxHandler(nullptr);
        SetTipDialogFactory(nullptr);
        CConfigView::SetSheetHook(nullptr);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    static void Shot(QWidget* widget, const QString& name)
    {
        const QString dir = tavex::testing::BuildDir() + QStringLiteral("/screenshots/configeditor");
        QDir().mkpath(dir);
        if (widget)
            widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    // Runs the sheet hook once: the callback drives it, then the sheet
    // ends with the button given (IDOK or IDCANCEL).
    static void OnNextSheet(std::function<void(CPropertySheet&)> drive, int button = IDOK)
    {
        CConfigView::SetSheetHook([drive, button](CPropertySheet& sheet) {
            // The hook goes with this closure: keep what it holds first.
            const auto run = drive;
            const int press = button;
            CConfigView::SetSheetHook(nullptr);
            run(sheet);
            sheet.PressButton(press);
            // A refused OK keeps the sheet; end it so that no test hangs.
            if (sheet.GetWidget() && sheet.GetWidget()->isVisible())
                sheet.PressButton(IDCANCEL);
        });
    }

    Recorded recorded;
};

template <typename T> T* Find(QWidget* parent, int id)
{
    return parent ? parent->findChild<T*>(QString::number(id)) : nullptr;
}

// The study's details sheet in the mode, shown, active, on the page.
inline std::unique_ptr<CStudyDetailsPropertySheet> OpenDetails(CStudyConfig& study, StudyDetailsMode mode, int page)
{
    auto sheet = std::make_unique<CStudyDetailsPropertySheet>(&study, nullptr, nullptr);
    sheet->SetMode(mode);
    EXPECT_TRUE(sheet->Create());
    sheet->GetWidget()->show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(sheet->GetWidget()));
    EXPECT_TRUE(sheet->SetActivePage(page));
    return sheet;
}

// A button of the active page, clicked.
inline void ClickButton(CPropertySheet& sheet, int id)
{
    sheet.GetActivePage()->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
}

inline QRect CellRect(CListCtrl& list, int row, int column)
{
    return list.GetTable()->visualRect(list.GetTable()->model()->index(row, column));
}

inline void ClickListCell(CListCtrl& list, int row, int column)
{
    QTest::mouseClick(list.GetTable()->viewport(), Qt::LeftButton, {}, CellRect(list, row, column).center());
}

} // namespace configeditor_tests
