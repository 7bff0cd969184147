// A chart hosted as a control (CWnd::CreateControl, child 1384) in an
// 800 x 600 window, with helpers to fill it and to look at its pixels; one
// PNG per case goes to build/screenshots/chart/.
#pragma once

#include <platform/chart/Chart_p.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/win/ui/Wnd.h>

#include <QDir>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace charttest {

constexpr UINT kChartId = 1384;

// Members are destroyed in reverse order of declaration, so the site and host wrappers go before
// the parent widget they refer to.
class CHostedChart
{
public:
    explicit CHostedChart(QSize size = QSize(800, 600))
    {
        EXPECT_EQ(RegisterChartControlClass(), S_OK);
        m_parent = std::make_unique<QWidget>();
        m_parent->resize(size);
        m_host.Attach(m_parent.get());
        const RECT rect{0, 0, size.width(), size.height()};
        EXPECT_TRUE(m_site.CreateControl(CLSID_ChartFX, nullptr, WS_CHILD | WS_VISIBLE, rect, &m_host, kChartId));
        m_chart = CComQIPtr<IChartFX>(m_site.GetControlUnknown());
        // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used
        // in a constructor.
        EXPECT_TRUE(m_chart);
    }
    ~CHostedChart()
    {
        // Runs before the members are destroyed: the chart reference is dropped while its site
        // still exists, and the host lets go of a widget that m_parent owns.
        m_chart = nullptr;
        m_host.Detach();
    }

    IChartFX* operator->() const { return m_chart.p; }
    IChartFX* Get() const { return m_chart.p; }
    // An unchecked downcast: it holds only while CLSID_ChartFX creates a CChart in this process.
    CChart* Impl() const { return static_cast<CChart*>(m_chart.p); }
    QWidget* Widget() const { return m_site.GetWidget(); }
    CWnd& Site() { return m_site; }
    QWidget* Parent() const { return m_parent.get(); }

    // One series of values with labels "T1", "T2", ...; fixed 0-max step.
    void Fill(const std::vector<std::vector<double>>& series, double max = 4, double step = 1)
    {
        // The first series sets the point count for all, so each other series needs at least as
        // many values. {{1, 2}, {3, 4}} opens two series of two points.
        const long np = series.empty() ? 0 : static_cast<long>(series[0].size());
        m_chart->ClearDataEx(ClearDataFlag_Data | ClearDataFlag_Labels);
        IAxisPtr x = m_chart->GetAxis(AXIS_X);
        for (long p = 0; p < np; ++p)
            x->PutLabel(p, _bstr_t(QStringLiteral("T%1").arg(p + 1)));
        TavexRaiseOnFailure(m_chart->OpenData(COD_Values, static_cast<long>(series.size()), np));
        for (size_t s = 0; s < series.size(); ++s)
            for (long p = 0; p < np; ++p)
                m_chart->PutValueEx(static_cast<long>(s), p, series[s][static_cast<size_t>(p)]);
        TavexRaiseOnFailure(m_chart->CloseData(COD_Values));
        IAxisPtr y = m_chart->GetAxis(AXIS_Y);
        // With automatic scaling off, the range no longer follows the data: by default the axis
        // runs from 0 to 4 in steps of 1, whatever the values.
        y->PutAutoScale(VARIANT_FALSE);
        y->PutMin(0);
        y->PutMax(max);
        y->PutStep(step);
    }

    // RGB32 pixels read back with alpha 0xFF, as qRgb() makes them, so they compare directly with
    // Rgb().
    QImage Grab() const { return m_site.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QImage Shot(const QString& name) const
    {
        const QImage image = Grab();
        const QString dir = tavex::testing::BuildDir() + QStringLiteral("/screenshots/chart");
        QDir().mkpath(dir);
        image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
        return image;
    }

private:
    std::unique_ptr<QWidget> m_parent;
    CWnd m_host;
    CWnd m_site;
    IChartFXPtr m_chart;
};

// COLORREF keeps red in its lowest byte and QRgb keeps blue there: 0x0000FF becomes 0xFFFF0000.
inline QRgb Rgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

inline std::string Hex(QRgb c)
{
    // The mask drops alpha and the padding keeps six digits: 0xFF00000A gives "#00000a".
    return QStringLiteral("#%1").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0')).toStdString();
}

} // namespace charttest
