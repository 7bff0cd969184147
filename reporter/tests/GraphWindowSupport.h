// A graph window of a kind in an 800 x 600 parent, and a PNG of it per case
// under build/screenshots/reporter/.
#pragma once

#include <reporter/GraphKinds.h>
#include <reporter/GraphWndSettings.h>

#include <platform/win/Registry.h>

#include <QDir>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace reportertest {

// Hosts one graph window in a hidden parent widget so that a test can drive it, read its chart and
// take a picture. The constructor creates both and records a test failure if the window cannot be
// made. Shot shows the parent and saves what it grabs, and the free functions reset the stored
// appearance and read a series' values.
class CHostedGraph
{
public:
    explicit CHostedGraph(int kind, bool persist = false, bool autoTitles = true)
    {
        m_parent = std::make_unique<QWidget>();
        m_parent->resize(800, 600);
        m_window = CreateGraphWnd(kind, nullptr, persist, autoTitles);
        const RECT rect{0, 0, 800, 600};
        m_created = m_window->Create(WS_CHILD | WS_VISIBLE, rect, m_parent.get(), 100);
        EXPECT_TRUE(m_created);
    }
    ~CHostedGraph()
    {
        // The window goes first, while the parent widget it was created in still exists.
        m_window.reset();
        m_parent.reset();
    }
    CGraphWndBase* operator->() const { return m_window.get(); }
    CGraphWndBase& Get() const { return *m_window; }
    IChartFX* Chart() const { return m_window->GetChart(); }
    // Gives access to the owning pointer itself; once it is emptied, the other accessors must not
    // be used.
    std::unique_ptr<CGraphWndBase>& Holder() { return m_window; }

    QImage Shot(const QString& name) const
    {
        m_parent->show();
        const QImage image = m_parent->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString dir = QStringLiteral(TAVEX_REPORTER_SHOTS);
        // Saving an image does not create missing folders.
        QDir().mkpath(dir);
        image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
        return image;
    }

private:
    std::unique_ptr<QWidget> m_parent;
    std::unique_ptr<CGraphWndBase> m_window;
    BOOL m_created = FALSE;
};

inline void ForgetGraphAppearance()
{
    RegDeleteTree(HKEY_CURRENT_USER, GraphVisualizationKey());
}

inline std::vector<double> SeriesValues(IChartFX* chart, long series)
{
    std::vector<double> values;
    const long n = chart->GetNValues();
    for (long p = 0; p < n; ++p)
        values.push_back(chart->GetValueEx(series, p));
    return values;
}

} // namespace reportertest
