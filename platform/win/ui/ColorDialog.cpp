#include <platform/win/ui/ColorDialog.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/Windowing.h>

#include <QColorDialog>
#include <QTimer>

namespace {
std::function<void(QColorDialog*)> g_hook;
}

namespace tavex::win {
void SetColorDialogHookForTests(std::function<void(QColorDialog*)> hook)
{
    g_hook = std::move(hook);
}
} // namespace tavex::win

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent) : m_parent(parent)
{
    m_cc.rgbResult = initial;
    m_cc.Flags = flags | CC_RGBINIT;
    m_cc.lpCustColors = m_custom;
}

INT_PTR CColorDialog::DoModal()
{
    // The custom colours are the process's in Qt: the caller's go in for this run.
    if (m_cc.lpCustColors)
        for (int i = 0; i < 16; ++i)
            QColorDialog::setCustomColor(i, ColorFromRef(m_cc.lpCustColors[i]));
    QColorDialog dialog(ColorFromRef(m_cc.rgbResult), m_parent ? m_parent->GetWidget() : nullptr);
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (g_hook)
        QTimer::singleShot(0, &dialog, [&dialog] {
            if (g_hook)
                g_hook(&dialog);
        });
    const int answer = dialog.exec();
    if (m_cc.lpCustColors)
        for (int i = 0; i < 16; ++i)
            m_cc.lpCustColors[i] = RefFromColor(QColorDialog::customColor(i));
    if (answer != QDialog::Accepted)
        return IDCANCEL;
    m_cc.rgbResult = RefFromColor(dialog.selectedColor());
    return IDOK;
}
