// The camera timeline of the player views: the editing timeline with a
// second video group, the "Camera Group", shown either as a picture in
// picture placed by CPIPInfo records or in a camera window of its own, and
// transitions drawn in software from the transition list instead of
// transition objects.
// Tests: tests/test_camera_timeline.cpp.
#pragma once

#include <timeline/QVXDSTimeline.h>

class CTimeline : public QVXDSTimeline
{
public:
    CTimeline(HWND hwndPump, BOOL bCreateAudioGroup, BOOL bCreateGroups, BOOL bUseAudio);
    CTimeline(const CTimeline& src, BOOL bInitializeEngine);
    ~CTimeline() override;

    // ---- the replaced operations ----
    HRESULT GetMaxProperties(int* width, int* height, double* fps, int* bitDepth) override;
    HRESULT InitializeRenderEngine(BOOL production) override;
    HRESULT AddFiltersToGraph(BOOL production) override;
    HRESULT ConnectFiltersInGraph() override;
    HRESULT ConnectZoomFilter(IGraphBuilder* graph, IPin* preZoomIn, IPin* preZoomOut, IPin* postZoomIn) override;
    HRESULT ResetZoomBackground(int width, int height, int mode, BOOL zoomEnabled, BOOL disableSlowZooms) override;
    HRESULT AddMovieZoomFilter(IGraphBuilder* graph, int width, int height, int sizeMode, int reserved,
                               BOOL zoomWhenNoSettings) override;
    HRESULT SetOverlayTransitions(IOverlayFilter* filter) override;
    HRESULT SetVideoGroupFormat(int width, int height, double fps) override;
    HRESULT IncorporateTransitionsInTimeline(int index, BOOL bUpdateGraph, BOOL bShiftMixAudio,
                                             BOOL bCreateTransition) override;
    HRESULT ClearTimeline() override;
    HRESULT ResetTimeline() override;

    // ---- camera group and compositions ----
    HRESULT CreateCameraGroup();
    BOOL HasCameraGroup();
    HRESULT GetCameraGroup(IAMTimelineGroup** group);
    HRESULT GetCameraGroupObj(IAMTimelineObj** group);
    HRESULT GetCameraComp(IAMTimelineComp** comp, int number);
    HRESULT AddCameraComps();
    HRESULT SetCameraGroupFormat(int width, int height, double fps);
    HRESULT UpdateCameraGroupFormat();
    void PutCameraOnScreenGrid(IAMTimelineGroup* camera);
    HRESULT GetMaxCameraProperties(int* width, int* height, double* fps, int* bitDepth);
    HRESULT GetCameraTrackInfo(int track, int* width, int* height, REFERENCE_TIME* start, REFERENCE_TIME* stop);
    int GetCameraCompNum() const { return m_nCameraCompNum; }
    int GetCameraTransCompNum() const { return m_nCameraTransCompNum; }
    int GetCameraGroupIndex() const { return m_nCameraGroup; }

    // ---- camera content ----
    HRESULT AddCameraSource(CString file, REFERENCE_TIME start, REFERENCE_TIME stop, REFERENCE_TIME mediaStart,
                            REFERENCE_TIME mediaStop, BOOL bShift, BOOL bUpdateFormat);
    HRESULT AddCameraClip(CString file, REFERENCE_TIME start, REFERENCE_TIME stop, REFERENCE_TIME mediaStart,
                          REFERENCE_TIME mediaStop, BOOL bShift, BOOL bUpdateFormat);
    HRESULT AddCameraPIPClip(CString file, RECT* placement, REFERENCE_TIME start, REFERENCE_TIME stop,
                             REFERENCE_TIME mediaStart, REFERENCE_TIME mediaStop, BOOL bShift, float opacity,
                             BOOL bUpdateFormat);
    HRESULT AddCameraBlank(REFERENCE_TIME start, REFERENCE_TIME end, DWORD passed1, DWORD passed2, BOOL bShift);
    HRESULT SetPIPPlacement(const RECT& placement, float opacity);
    BOOL IsCameraInPIP() const { return m_bCameraInPIP; }

    // ---- camera preview ----
    HRESULT CreateCameraPreviewFilters();
    // Direct with the output's type first, then through converters; S_OK
    // only when the output ends up connected.
    static HRESULT ConnectPins(IGraphBuilder* graph, IPin* out, IPin* in);
    // E_FAIL without a camera renderer window.
    HRESULT SetCameraWindow(HWND owner);
    // Handed to the zoom filter, which keeps it.
    void SetZoomInPreview(BOOL zoom);
    // The camera frame at a time, at the largest camera size; the caller
    // owns it.
    HRESULT GrabCameraFrame(REFERENCE_TIME t, Gdiplus::Bitmap** bitmap);

    CArray<CPIPInfo*> m_arrPIPInfos;
    BOOL m_bCameraInPIP = 0;
    CComPtr<IBaseFilter> m_pCameraGrabber;
    CComPtr<IBaseFilter> m_pCameraConverter;
    CComPtr<IBaseFilter> m_pCameraRenderer;
    int m_nCameraCompNum = 1;
    int m_nCameraTransCompNum = 0;
    int m_nCameraGroup = -1;
    HWND m_hCameraWnd = nullptr;

protected:
    void OnGroupRemoved(int index) override;

private:
    void DeletePIPInfos();
    // The zoom filter's movie sizes, one per video track.
    HRESULT SetTrackSizes(IZoomPIPFilter* zoom);
};
