// A test program with the chart in a real window, for ChartXvfbTest: the
// Reporter's toolbar, one series "S" with labels "T1" to "T3"; it prints the
// window's points of interest at start, then each command (event 15) and
// tip (event 17) as one line on standard output.
#include <platform/chart/Chart_p.h>
#include <platform/win/ui/Wnd.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

// Lives on the stack of main, which must unadvise it before it goes out of scope.
class CPrinter final : public IChartEvents
{
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        // Both interfaces share one pointer. No reference is counted here, since AddRef and
        // Release change nothing.
        if (riid == IID_IUnknown || riid == IID_IChartEvents) {
            *ppv = static_cast<IChartEvents*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed counts: the object never deletes itself, however often a caller releases it.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP OnChartEvent(long id, IChartEventArgs* args) override
    {
        if (id == ChartEvent_Command) {
            long command = 0;
            args->get_Command(&command);
            std::printf("event 15 command %ld\n", command);
            args->put_Handled(VARIANT_TRUE);
        } else if (id == ChartEvent_Tip) {
            BSTR text = nullptr;
            args->get_Text(&text);
            // The text is taken into a QString first, because the BSTR is the receiver's to free
            // and is gone after the next line.
            QString tip = CStringFromBSTR(text).qt();
            SysFreeString(text);
            // A tip has several lines, but the reader takes one line per event, so each newline is
            // printed as a bar.
            std::printf("event 17 %s\n", tip.replace(u'\n', u'|').toUtf8().constData());
        }
        // Standard output into a pipe is buffered in blocks; without the flush a waiting reader
        // would not see the line yet.
        std::fflush(stdout);
        return S_OK;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (FAILED(RegisterChartControlClass()))
        return 2;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Chart Demo"));
    window.resize(800, 600);
    CWnd host;
    host.Attach(&window);
    CWnd site;
    const RECT rect{0, 0, 800, 600};
    if (!site.CreateControl(CLSID_ChartFX, nullptr, WS_CHILD | WS_VISIBLE, rect, &host, 1384))
        return 3;
    IChartFXPtr chart = CComQIPtr<IChartFX>(site.GetControlUnknown());
    CPrinter printer;
    DWORD cookie = 0;
    chart->Advise(&printer, &cookie);
    // The three tables run in parallel by position: position 8 gets command 5, style 2 and picture
    // 15. It is also the button whose centre is printed as "tool8".
    const long commands[ToolBar_Positions] = {1, 2, 3, 0, 29470, 29516, 0, 29469, 5, 4};
    const long styles[ToolBar_Positions] = {0, 0, 0, 1, 0, 0, 1, 0, 2, 2};
    const long pictures[ToolBar_Positions] = {7, 8, 22, -1, -1, 64, -1, -1, 15, 10};
    for (long i = 0; i < ToolBar_Positions; ++i) {
        chart->PutToolCommand(i, commands[i]);
        chart->PutToolStyle(i, styles[i]);
        chart->PutToolPicture(i, pictures[i]);
    }
    chart->PutToolBackColor(0xE2EFF1);
    chart->PutToolBar(VARIANT_TRUE);
    // Three fields, each closed by a newline: the first bar's tip has the lines S, T1 and 2,
    // printed as "S|T1|2|".
    chart->PutTipMask(_bstr_t(u"%s\n%L\n%v\n"));
    chart->PutTitle(0, _bstr_t(u"Task Time"));
    chart->GetSeries(0)->PutLegend(_bstr_t(u"S"));
    IAxisPtr x = chart->GetAxis(AXIS_X);
    for (long p = 0; p < 3; ++p)
        x->PutLabel(p, _bstr_t(QStringLiteral("T%1").arg(p + 1)));
    // One series of three points; the values go in between OpenData and CloseData.
    chart->OpenData(COD_Values, 1, 3);
    chart->PutValueEx(0, 0, 2);
    chart->PutValueEx(0, 1, 3);
    chart->PutValueEx(0, 2, 1);
    chart->CloseData(COD_Values);
    window.show();
    // Runs from the event loop, after the window has been shown, so the points are measured on a
    // live layout. The lambda borrows chart, which is not released until exec() has returned.
    QTimer::singleShot(300, [&] {
        auto* impl = static_cast<CChart*>(chart.GetInterfacePtr());
        const POINT bar = chart->GetMarkerCenter(0, 0);
        // The first bar has the value 2, so the pixel of 1.0 lies halfway up from zero, inside the
        // bar. Only x is taken from the marker's centre.
        const int y = chart->GetAxis(AXIS_Y)->ValueToPixel(1.0);
        // The chart fills the window from 0, 0, so these points are relative to the window; a
        // reader adds the window's screen position.
        const QPoint tool = impl->Layout().toolButtons[8].center();
        std::printf("bar %ld %d\ntool8 %d %d\n", bar.x, y, tool.x(), tool.y());
        std::fflush(stdout);
    });
    const int result = app.exec();
    // The connection ends while both chart and printer exist. Then the chart reference goes, and
    // last the host lets go of the window, which is a local of main.
    chart->Unadvise(cookie);
    chart = nullptr;
    host.Detach();
    return result;
}
