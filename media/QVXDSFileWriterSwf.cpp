// The SWF writer chain: the SWF Writer filter prepared with the production's
// settings, size, rate and range.
#include <media/QVXDSFileWriter.h>

#include <timeline/QVXDSTimeline.h>

// Adds the SWF writer filter to the graph, passes it the production's settings, and hands out its
// input pins 0 and 1. Once AddFilter succeeds, its result is returned, whatever the later
// configuration, file name and pin calls report.
HRESULT QVXDSFileWriter::BuildSwfWriterChain(IGraphBuilder* graph, IBaseFilter** writer, const CString& path,
                                             IPin** videoIn, IPin** audioIn, BOOL)
{
    if (!graph || !writer || !videoIn || !audioIn)
        return E_POINTER;
    const HRESULT hr = QVXDSTimeline::AddFilter(graph, CLSID_SWFWriter, u"Plindorex SWF Writer", writer);
    if (FAILED(hr)) {
        ReportFailure(__LINE__, u"pGraph->AddFilter( *ppSwfMux, strwFilterName )");
        return hr;
    }
    CComQIPtr<ISWFWriter> swf(*writer);
    if (swf && m_pTimeline) {
        if (m_pSettings)
            m_pSettings->m_nMp3BitRate = m_pTimeline->SnapMp3Bitrate(m_pSettings->m_pAudioFormat);
        // The array holds addresses of elements inside the timeline's own arrays, bookmarks first,
        // then quiz groups. It is refilled on each build because a change to those arrays can
        // leave old addresses dangling.
        m_arrSwfMarkers.RemoveAll();
        for (INT_PTR i = 0; i < m_pTimeline->m_arrBookmarks.GetSize(); ++i)
            m_arrSwfMarkers.Add(&m_pTimeline->m_arrBookmarks[i]);
        for (INT_PTR i = 0; i < m_pTimeline->m_arrQuizGroups.GetSize(); ++i)
            m_arrSwfMarkers.Add(&m_pTimeline->m_arrQuizGroups[i]);
        // Template folder, naming path, output path, markers, overlays, title.
        swf->Init(m_pSwfSettings, m_pSettings, m_strSwfText1, m_strSwfText2, path, &m_arrSwfMarkers,
                  m_pTimeline->GetOverlayArray(), m_strProductionName);
        // No timeline here keeps a render range of its own: the whole timeline.
        const REFERENCE_TIME rangeStart = 0, rangeStop = 0;
        // Both range ends are 0, so the length starts at 0 and the timeline's duration replaces
        // it.
        REFERENCE_TIME length = rangeStop - rangeStart;
        if (length <= 0)
            length = m_pTimeline->GetDuration();
        REFERENCE_TIME snapStart = 0;
        // The group aligns the times to its frame grid. With a start of 0, the length can be
        // passed as the stop time.
        if (CComPtr<IAMTimelineObj> group; SUCCEEDED(m_pTimeline->GetVideoGroupObj(&group)) && group)
            group->FixTimes(&snapStart, &length);
        int width = 0, height = 0, bits = 0;
        double fps = 0;
        // These values are starting points: the frame rate, colour depth and output size below may
        // replace them, so this call must come first.
        m_pTimeline->GetMaxProperties(&width, &height, &fps, &bits);
        const FrameRateInfo* rate = m_pFrameRate ? m_pFrameRate : (m_pSettings ? &m_pSettings->m_frameRate : nullptr);
        // Both parts must be nonzero before dividing; 30000 over 1001 gives about 29.97.
        if (rate && rate->rate && rate->scale)
            fps = double(rate->rate) / rate->scale;
        if (m_pSettings && m_pSettings->m_nBitsPixel)
            bits = static_cast<int>(m_pSettings->m_nBitsPixel);
        m_pTimeline->GetOutputSize(&width, &height);
        const REFERENCE_TIME stop = rangeStop > rangeStart ? rangeStop : m_pTimeline->GetDuration();
        // Each 64-bit time travels as a low and a high DWORD. Ten minutes is 6,000,000,000 units,
        // passed as low 1,705,032,704 and high 1.
        swf->SetRenderRange(DWORD(rangeStart), DWORD(uint64_t(rangeStart) >> 32), DWORD(stop),
                            DWORD(uint64_t(stop) >> 32));
        // The rate is cut to a whole number, so 29.97 is passed as 29.
        SetSwfVideoFormat(swf, width, height, double(int(fps)), bits, length);
        if (m_pSwfSettings) {
            swf->SetJpegQuality(m_pSwfSettings->JpegQuality);
            swf->SetJpegSizeRatio(m_pSwfSettings->JpegSizeRatio);
            swf->SetJpegEnabled(m_pSwfSettings->JpegEnabled);
        }
    }
    CComQIPtr<IFileSinkFilter> sink(*writer);
    if (sink)
        sink->SetFileName(path, nullptr);
    QVXDSTimeline::GetInputPin(*writer, videoIn, 0);
    QVXDSTimeline::GetInputPin(*writer, audioIn, 1);
    return hr;
}

HRESULT QVXDSFileWriter::SetSwfVideoFormat(ISWFWriter* swf, int width, int height, double fps, int bits,
                                           LONGLONG duration)
{
    if (!swf)
        return E_POINTER;
    // The timelines here add no extra height.
    const int extraHeight = 0;
    return swf->SetVideoFormat(width, height + extraHeight, int(fps), bits, DWORD(duration),
                               DWORD(uint64_t(duration) >> 32), -1, -1, 0, extraHeight);
}
