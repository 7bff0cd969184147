/*
 * Asks whether recordings whose study configurations differ are to be merged or kept apart. The
 * constructor registers the dialog template and three painted pictures, which OnInitDialog then
 * loads by id for the two large buttons and the corner icon. Clicking either button stores the
 * choice in m_merge and ends the dialog with IDOK, so a caller needs m_merge as well as the result
 * of DoModal. A script set through SetScript takes the place of the modal run.
 */
#include <project/MergeOptionsDlg.h>

#include <project/DialogItems_p.h>

#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/Windowing.h>

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace {

constexpr int kHelpId = 57670;

// Positions are in dialog units. The two choice buttons have no caption because their pictures
// carry the wording. They span 14 to 122 and 128 to 236, which leaves 7 units to each side of the
// group box (7 to 243).
const DialogTemplate kMergeOptionsTemplate{
    IDD_MERGE_OPTIONS,
    u"Mismatched Study Configurations",
    u"MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    250,
    166,
    {
        {IDC_MERGE_ICON, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 7, 20, 20},
        {IDC_MERGE_MESSAGE, u"STATIC", u"Not all imported recordings have matching study configurations",
         WS_CHILD | WS_VISIBLE | SS_LEFT, 34, 11, 209, 16},
        {-1, u"BUTTON", u"Merging options", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 7, 32, 236, 96},
        {IDC_MERGE_YES, u"BUTTON", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 14, 45, 108, 74},
        {IDC_MERGE_NO, u"BUTTON", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 128, 45, 108, 74},
        {IDC_MERGE_NOTE, u"STATIC", u"Note: You can only graph one study at a time", WS_CHILD | WS_VISIBLE | SS_LEFT, 7,
         132, 236, 10},
        {kHelpId, u"BUTTON", u"&Help", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 193, 146, 50, 14},
    },
};

// Our own pictures: two study folders kept apart, two folders joined into
// one, and two differing configuration sheets.
void DrawFolder(QPainter& p, const QRectF& r, const QColor& color)
{
    // The outline starts 18% down on the left and steps up to the full height between 38% and 46%
    // of the width. For the 44 by 34 folder at (8, 10), the left edge starts at y 16.12 and the
    // slope runs from x 24.72 to 28.24.
    QPainterPath path;
    path.moveTo(r.left(), r.top() + r.height() * 0.18);
    path.lineTo(r.left() + r.width() * 0.38, r.top() + r.height() * 0.18);
    path.lineTo(r.left() + r.width() * 0.46, r.top());
    path.lineTo(r.right(), r.top());
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(color.darker(150), 2));
    p.setBrush(color);
    p.drawPath(path);
}

QImage Picture(UINT id)
{
    QImage image(160, 128, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it must be cleared before painting.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(15);
    font.setBold(true);
    p.setFont(font);
    if (id == IDI_MERGE_YES) {
        DrawFolder(p, QRectF(8, 10, 44, 34), QColor(0x6f, 0xa8, 0xdc));
        DrawFolder(p, QRectF(108, 10, 44, 34), QColor(0x93, 0xc4, 0x7d));
        DrawFolder(p, QRectF(56, 52, 48, 36), QColor(0xf6, 0xb2, 0x6b));
        p.setPen(QPen(QColor(0x40, 0x40, 0x40), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(40, 48), QPointF(62, 62));
        p.drawLine(QPointF(120, 48), QPointF(98, 62));
        p.setPen(QColor(0x20, 0x20, 0x20));
        p.drawText(QRectF(0, 92, 160, 22), Qt::AlignCenter, QStringLiteral("Merge"));
    } else if (id == IDI_MERGE_NO) {
        DrawFolder(p, QRectF(14, 26, 56, 42), QColor(0x6f, 0xa8, 0xdc));
        DrawFolder(p, QRectF(90, 26, 56, 42), QColor(0x93, 0xc4, 0x7d));
        p.setPen(QColor(0x20, 0x20, 0x20));
        p.drawText(QRectF(0, 92, 160, 22), Qt::AlignCenter, QStringLiteral("Keep apart"));
    } else {
        // Any id other than the two choices ends here. The second sheet is shifted by (56, 16), so
        // it covers the lower right corner of the first, and every second text line is 14 shorter.
        for (int i = 0; i < 2; ++i) {
            const QRectF sheet(20 + i * 56, 12 + i * 16, 64, 84);
            p.setPen(QPen(QColor(0x50, 0x50, 0x50), 2));
            p.setBrush(i == 0 ? QColor(0xf4, 0xf4, 0xf4) : QColor(0xff, 0xf2, 0xcc));
            p.drawRect(sheet);
            for (int line = 0; line < 4; ++line)
                p.drawLine(QPointF(sheet.left() + 10, sheet.top() + 18 + line * 16),
                           QPointF(sheet.right() - 10 - (line % 2) * 14, sheet.top() + 18 + line * 16));
        }
    }
    return image;
}

void RegisterPictures()
{
    // The static initialiser runs once per process, however many dialogs are constructed.
    static const bool registered = [] {
        // The id is captured by value, so each callback keeps its own after the loop has moved on.
        for (UINT id : {IDI_MERGE_NO, IDI_MERGE_YES, IDI_MERGE_MISMATCH})
            RegisterModuleImage(ImageKind::Icon, id, [id] { return Picture(id); });
        return true;
    }();
    (void)registered;
}

} // namespace

CMergeOptionsDlg::CMergeOptionsDlg(CWnd* parent) : CDialog(IDD_MERGE_OPTIONS, parent)
{
    static const bool registered = (RegisterDialogTemplate(&kMergeOptionsTemplate), true);
    (void)registered;
    RegisterPictures();
}

void CMergeOptionsDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_MERGE_YES, m_yes);
    DDX_Control(dx, IDC_MERGE_NO, m_no);
    DDX_Control(dx, IDC_MERGE_NOTE, m_note);
}

BOOL CMergeOptionsDlg::OnInitDialog()
{
    // The base call comes first because it runs the data exchange that attaches m_yes, m_no and
    // m_note, which are used below.
    CDialog::OnInitDialog();
    // An empty message leaves the template's text in place.
    if (!m_message.IsEmpty())
        tavex::project::SetItemText(*this, IDC_MERGE_MESSAGE, m_message);
    if (auto* icon = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_MERGE_ICON))) {
        const QImage picture = LoadModuleImage(ImageKind::Icon, IDI_MERGE_MISMATCH);
        // Keeping the aspect ratio means the 160 by 128 picture fills only 40 by 32 of a 40 by 40
        // label.
        icon->setPixmap(
            QPixmap::fromImage(picture.scaled(icon->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    if (auto* note = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_MERGE_NOTE)))
        note->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_note.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
    m_yes.SetIcon(IDI_MERGE_YES, 160, 128, QVXCtrl::ICON_ALIGN_HCENTER | QVXCtrl::ICON_ALIGN_VCENTER, false, true);
    m_no.SetIcon(IDI_MERGE_NO, 160, 128, QVXCtrl::ICON_ALIGN_HCENTER | QVXCtrl::ICON_ALIGN_VCENTER, false, true);
    return TRUE;
}

BOOL CMergeOptionsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (id == IDC_MERGE_YES || id == IDC_MERGE_NO) {
        // Both choices end with IDOK, so only m_merge tells them apart: 1 for merge, 0 for keep
        // apart.
        m_merge = id == IDC_MERGE_YES ? 1 : 0;
        EndDialog(IDOK);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

CMergeOptionsDlg::Script CMergeOptionsDlg::SetScript(Script script)
{
    // Hands back the previous script, so a caller can restore it afterwards.
    return std::exchange(tavex::project::DialogScriptOf<CMergeOptionsDlg>(), std::move(script));
}

INT_PTR CMergeOptionsDlg::DoModal()
{
    // With a script set, its return value becomes the dialog's result and CDialog::DoModal is not
    // called. The script gets the dialog itself, so it can act on it before returning.
    const Script& script = tavex::project::DialogScriptOf<CMergeOptionsDlg>();
    return script ? script(*this) : CDialog::DoModal();
}
