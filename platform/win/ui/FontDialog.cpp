#include <platform/win/ui/FontDialog.h>

#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/Windowing.h>

#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
std::function<void(QFontDialog*)> g_hook;

constexpr COLORREF kColors[16] = {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
                                  RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(128, 128, 128),
                                  RGB(192, 192, 192), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
                                  RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};

const char* const kColorNames[16] = {"Black",  "Maroon", "Green", "Olive",  "Navy", "Purple",  "Teal", "Gray",
                                     "Silver", "Red",    "Lime",  "Yellow", "Blue", "Fuchsia", "Aqua", "White"};

// The dialog works in points; LOGFONT heights are screen pixels.
double PointsOf(const LOGFONT& lf)
{
    if (lf.lfHeight == 0)
        return 0;
    const double pixels = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight * 0.8;
    return pixels * 72.0 / SCREEN_DPI;
}

class LimitedFontDialog : public QFontDialog
{
public:
    LimitedFontDialog(QWidget* parent, int minPoints, int maxPoints)
        : QFontDialog(parent), m_min(minPoints), m_max(maxPoints)
    {
    }
    // A size outside the limits is brought to the nearest limit.
    QFont Clamped(QFont font) const
    {
        if (m_max > 0 && font.pointSizeF() > 0)
            font.setPointSizeF(std::clamp(font.pointSizeF(), double(m_min), double(m_max)));
        return font;
    }

private:
    int m_min;
    int m_max;
};
} // namespace

namespace tavex::win {
const COLORREF* FontDialogColors()
{
    return kColors;
}
void SetFontDialogHookForTests(std::function<void(QFontDialog*)> hook)
{
    g_hook = std::move(hook);
}
} // namespace tavex::win

CFontDialog::CFontDialog(const LOGFONT* initial, DWORD flags, void*, CWnd* parent) : m_parent(parent)
{
    if (initial) {
        m_lf = *initial;
        flags |= CF_INITTOLOGFONTSTRUCT;
    }
    m_cf.lpLogFont = &m_lf;
    m_cf.Flags = flags;
}

INT_PTR CFontDialog::DoModal()
{
    const bool limited = (m_cf.Flags & CF_LIMITSIZE) && m_cf.nSizeMax > 0;
    LimitedFontDialog dialog(m_parent ? m_parent->GetWidget() : nullptr, limited ? m_cf.nSizeMin : 0,
                             limited ? m_cf.nSizeMax : 0);
    dialog.setObjectName(QStringLiteral("FontDialog"));
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setOption(QFontDialog::ScalableFonts);
    if (m_cf.lpLogFont && (m_cf.Flags & CF_INITTOLOGFONTSTRUCT)) {
        QFont font = QFontFromLogFont(*m_cf.lpLogFont);
        if (const double points = PointsOf(*m_cf.lpLogFont); points > 0)
            font.setPointSizeF(points);
        dialog.setCurrentFont(dialog.Clamped(font));
    }

    QComboBox* colors = nullptr;
    if (m_cf.Flags & CF_EFFECTS) {
        colors = new QComboBox(&dialog);
        colors->setObjectName(QString::number(IDC_FONT_COLOR));
        int current = 0;
        for (int i = 0; i < 16; ++i) {
            QPixmap swatch(16, 12);
            swatch.fill(ColorFromRef(kColors[i]));
            colors->addItem(QIcon(swatch), QString::fromLatin1(kColorNames[i]));
            if (kColors[i] == (m_cf.rgbColors & 0xFFFFFF))
                current = i;
        }
        colors->setCurrentIndex(current);
        // Beside the effects, at the foot of the dialog's own grid.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            const int row = grid->rowCount();
            grid->addWidget(new QLabel(QStringLiteral("&Color:"), &dialog), row, 0);
            grid->addWidget(colors, row, 1);
        } else if (dialog.layout()) {
            dialog.layout()->addWidget(colors);
        }
    }

    if (g_hook)
        QTimer::singleShot(0, &dialog, [&dialog] {
            if (g_hook)
                g_hook(&dialog);
        });
    if (dialog.exec() != QDialog::Accepted)
        return IDCANCEL;

    const QFont chosen = dialog.Clamped(dialog.selectedFont());
    LOGFONT lf = m_lf; // character set, precision and quality stay the caller's
    const LOGFONT picked = LogFontFromQFont(chosen);
    lf.lfHeight = -static_cast<LONG>(std::lround(chosen.pointSizeF() * SCREEN_DPI / 72.0));
    lf.lfWeight = picked.lfWeight;
    lf.lfItalic = picked.lfItalic;
    std::memcpy(lf.lfFaceName, picked.lfFaceName, sizeof(lf.lfFaceName));
    if (m_cf.Flags & CF_EFFECTS) {
        lf.lfUnderline = picked.lfUnderline;
        lf.lfStrikeOut = picked.lfStrikeOut;
        m_cf.rgbColors = kColors[std::clamp(colors->currentIndex(), 0, 15)];
    }
    m_lf = lf;
    if (m_cf.lpLogFont && m_cf.lpLogFont != &m_lf)
        *m_cf.lpLogFont = lf;
    m_cf.iPointSize = static_cast<INT>(std::lround(chosen.pointSizeF() * 10));
    return IDOK;
}
