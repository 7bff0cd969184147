/*
 * Draws a graph of one kind without showing it and leaves the picture as a PNG in the temporary
 * folder. Render hands the job to the renderer in the shared slot if one is set; otherwise it
 * makes a graph window, fills it, applies the settings of its view, exports a BMP and converts
 * that. Its own failure paths remove the files made so far.
 */
#include <reporter/GraphUpdater.h>

#include <reporter/GraphKinds.h>

#include <utility/PathUtils.h>

#include <platform/com/ComError.h>
#include <platform/win/FileSystem.h>
#include <platform/win/MessageBox.h>
#include <platform/win/ui/Windowing.h>

#include <QDir>
#include <QFile>
#include <QImage>

namespace {

// One slot serves all updaters; returning a reference lets SetRenderer swap the very object that
// Render calls.
CGraphUpdater::Renderer& RendererSlot()
{
    static CGraphUpdater::Renderer s_renderer;
    return s_renderer;
}

} // namespace

std::unique_ptr<CGraphWndBase> MakeGraphWindow(int kind)
{
    const int index = GraphViewIndex(kind);
    switch (kind) {
    case 0:
        return std::make_unique<CMeanByTaskGraphWnd>(nullptr, index, false, true);
    case 1:
        return std::make_unique<CMeanByPartGraphWnd>(nullptr, index, false, true);
    case 2:
        return std::make_unique<CDetailByTaskGraphWnd>(nullptr, index, false, true);
    case 3:
        return std::make_unique<CDetailByPartGraphWnd>(nullptr, index, false, true);
    case 4:
        return std::make_unique<CFreqByTaskGraphWnd>(nullptr, index, false, true);
    case 5:
        return std::make_unique<CFreqByPartGraphWnd>(nullptr, index, false, true);
    default:
        return nullptr;
    }
}

int GraphViewIndex(int kind)
{
    static const int kViews[6] = {0, 1, 2, 3, 0, 1};
    return kind >= 0 && kind < 6 ? kViews[kind] : -1;
}

CGraphUpdater::Renderer CGraphUpdater::SetRenderer(Renderer renderer)
{
    return std::exchange(RendererSlot(), std::move(renderer));
}

bool CGraphUpdater::Render(CString& imagePath)
{
    // The tests for a null analysis and an unknown kind come later, so an installed renderer must
    // cope with both.
    if (RendererSlot())
        return RendererSlot()(m_analysis, m_settings, m_kind, imagePath);
    std::unique_ptr<CGraphWndBase> graph = MakeGraphWindow(m_kind);
    if (!graph || !m_analysis)
        return false;
    if (!graph->Create(WS_CHILD, RECT{0, 0, 800, 600}, nullptr, 0))
        return false;
    const int view = GraphViewIndex(m_kind);
    bool drawn = false;
    try {
        drawn = SUCCEEDED(graph->FillData(m_analysis, nullptr));
        // The view cannot be -1 here, since MakeGraphWindow gave a window. Kind 5 has view 1 and
        // takes m_settings[1]; a list too short for the view leaves the window's defaults.
        if (drawn && view < static_cast<int>(m_settings.size()))
            graph->ApplySettings(m_settings[static_cast<size_t>(view)]);
    } catch (const _com_error&) {
        drawn = false;
    }
    CString bitmap;
    WCHAR temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    if (drawn && !CreateUniqueName(temp, u"graph", u".bmp", bitmap, FALSE))
        drawn = false;
    // Earlier failures skip the export through the flag instead of returning, so the window is
    // still destroyed below.
    drawn = drawn && graph->RenderImage(bitmap);
    graph->DestroyWindow();
    if (!drawn) {
        if (!bitmap.IsEmpty())
            QFile::remove(bitmap.qt());
        return false;
    }
    // The picture as PNG beside the drawing, which then goes.
    QString png = bitmap.qt();
    // Swaps the four characters of ".bmp": graph1.bmp becomes graph1.png.
    png.chop(4);
    png += QStringLiteral(".png");
    const QImage image(bitmap.qt());
    QFile::remove(bitmap.qt());
    if (image.isNull() || !image.save(png, "PNG")) {
        QFile::remove(png);
        return false;
    }
    imagePath = CString(png);
    return true;
}
