/*
 * Shows what a production run made and starts a player for a chosen file. OnInitDialog does the
 * building: it puts a scroll area where the placeholder was and adds one group per file. A
 * CPlayButton held by the dialog does the launching for each group's button. The results are
 * borrowed, not copied, so the caller keeps them alive until the dialog has been initialised.
 */
#include <presenter/ProductionResultsDlg.h>

#include <resources/manager/production_ids.h>

#include <utility/PathUtils.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ShellExecute.h>
#include <platform/win/ui/Windowing.h>

#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const DialogTemplate kTemplate{
    IDD_PRODUCTION_RESULTS,
    u"Production Results",
    u"MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    340,
    260,
    {
        {IDC_RESULTS_PLACEHOLDER, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 7, 7, 326, 222},
        {IDOK, u"BUTTON", u"&Close", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 283, 239, 50, 14},
    },
};

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// ShellExecute returns a status dressed as a handle: values above 32 mean success and the rest are
// error codes.
bool Started(HINSTANCE result)
{
    return ShellExecuteResult(result) > 32;
}

} // namespace

// Tries up to three launches and stops at the first that starts. A stand-alone player that cannot
// be found or started is not reported; the desktop's player is tried next.
bool CPlayButton::Play(QWidget* owner) const
{
    const HWND window = reinterpret_cast<HWND>(owner);
    if (m_bOwnPlayer) {
        CString folder;
        if (GetModuleFolder(nullptr, folder)) {
            const CString player = folder + u"/TavexPlay.exe";
            // The quotes keep a path with blanks together as one argument.
            const CString parameters = u"\"" + m_strPath + u"\"";
            if (Started(ShellExecuteW(window, u"open", player, parameters, nullptr, SW_SHOWNORMAL)))
                return true;
        }
    }
    // A file type need not have a "play" action registered, so "open" is the second try.
    HINSTANCE result = ShellExecuteW(window, u"play", m_strPath, nullptr, nullptr, SW_SHOWNORMAL);
    if (!Started(result))
        result = ShellExecuteW(window, u"open", m_strPath, nullptr, nullptr, SW_SHOWNORMAL);
    if (Started(result))
        return true;
    // The code shown is that of the last attempt, "open", not that of the earlier ones.
    CString message;
    message.Format(Text(IDS_UNABLE_TO_LAUNCH_PLAYER), static_cast<unsigned>(ShellExecuteResult(result)),
                   m_strPath.GetString());
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

CProductionResultsDlg::CProductionResultsDlg(const CProductionResults* results, CWnd* parent)
    : CDialog(IDD_PRODUCTION_RESULTS, parent), m_pResults(results)
{
    RegisterDialogTemplate(&kTemplate);
}

CProductionResultsDlg::~CProductionResultsDlg() = default;

QStringList CProductionResultsDlg::GetGroupTitles() const
{
    return m_titles;
}

QPushButton* CProductionResultsDlg::GetPlayButton(int index) const
{
    // Before OnInitDialog has run the list is empty, so every index gives null.
    return index >= 0 && index < static_cast<int>(m_playButtons.size()) ? m_playButtons[size_t(index)] : nullptr;
}

BOOL CProductionResultsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Without a placeholder or results the dialog still opens, but with no groups, so the titles
    // and buttons stay empty.
    QWidget* placeholder = GetDlgItemWidget(IDC_RESULTS_PLACEHOLDER);
    if (!placeholder || !m_pResults)
        return TRUE;
    // The view takes the placeholder's place.
    placeholder->hide();
    auto* area = new QScrollArea(GetWidget());
    area->setObjectName(QString::number(IDD_PRODUCTION_RESULTS_FORM));
    area->setGeometry(placeholder->geometry());
    area->setFrameShape(QFrame::StyledPanel);
    area->setWidgetResizable(true);
    // Created without a parent: setWidget below hands it to the scroll area, which belongs to the
    // dialog's widget. The layouts likewise give the inner widgets their parents, so nothing here
    // is deleted by hand.
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    auto* summary = new QLabel(m_pResults->message.qt());
    summary->setObjectName(QString::number(IDC_RESULTS_MESSAGE));
    column->addWidget(summary);
    auto* open = new QPushButton(QStringLiteral("Open production folder"));
    open->setObjectName(QString::number(IDC_OPEN_PRODUCTION_FOLDER));
    // A copy, so that the click handler does not depend on the results object.
    const CString folder = m_pResults->outputFolder;
    QWidget* owner = GetWidget();
    QObject::connect(open, &QPushButton::clicked, [folder, owner] {
        // Nothing is shown when the folder cannot be opened.
        ShellExecuteW(reinterpret_cast<HWND>(owner), nullptr, folder, nullptr, nullptr, SW_SHOWNORMAL);
    });
    auto* openRow = new QHBoxLayout;
    openRow->addWidget(open);
    openRow->addStretch();
    column->addLayout(openRow);

    // Titles, players and Play buttons each gain one entry per pass, so one index means the same
    // file in all three.
    for (const auto& [path, report] : m_pResults->files) {
        const QString title = QFileInfo(path.qt()).fileName();
        m_titles << title;
        auto* group = new QFrame;
        group->setFrameShape(QFrame::StyledPanel);
        group->setObjectName(QStringLiteral("group:") + title);
        auto* box = new QVBoxLayout(group);
        auto* header = new QHBoxLayout;
        auto* fold = new QToolButton;
        fold->setArrowType(Qt::DownArrow);
        fold->setCheckable(true);
        fold->setChecked(true);
        header->addWidget(fold);
        header->addWidget(new QLabel(title), 1);
        auto* play = new QPushButton(Text(IDS_PLAY).qt());
        play->setObjectName(QStringLiteral("play:") + title);
        header->addWidget(play);
        box->addLayout(header);
        auto* text = new QPlainTextEdit(report.qt());
        text->setReadOnly(true);
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        // Tall enough for the report's lines; a wider line scrolls sideways.
        const int lines = report.qt().count(QLatin1Char('\n')) + 2;
        // A report with 4 line feeds has 5 lines; the count of 6 leaves one spare, and 12 pixels
        // are added for the edges.
        text->setFixedHeight(QFontMetrics(text->font()).lineSpacing() * lines + 12);
        box->addWidget(text);
        QObject::connect(fold, &QToolButton::toggled, [fold, text](bool expanded) {
            fold->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
            text->setVisible(expanded);
        });
        // Held through unique_ptr because the click handler keeps the raw pointer: when the vector
        // grows, the pointers move but the objects stay where they are.
        m_players.push_back(std::make_unique<CPlayButton>(path, m_pResults->ownPlayer));
        CPlayButton* player = m_players.back().get();
        QObject::connect(play, &QPushButton::clicked, [player, owner] { player->Play(owner); });
        m_playButtons.push_back(play);
        column->addWidget(group);
    }
    column->addStretch();
    // Done after the layout is filled, as Qt asks for a scroll area's widget. The explicit show is
    // needed because a child added to a window already on screen stays hidden otherwise.
    area->setWidget(view);
    area->show();
    return TRUE;
}
