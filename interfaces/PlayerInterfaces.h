// The player engine's interfaces and its queued actions.
#pragma once

#include <platform/dshow/GraphInterfaces.h>
#include <platform/dshow/VideoWindowInterfaces.h>

#include <platform/win/CString.h>
#include <platform/win/Object.h>
#include <platform/win/WinTypes.h>

// Sets out how the program talks to the player engine: records for queued work, and abstract
// interfaces for playback, timeline editing, overlays, recording and titles. A caller builds a
// tagACTION with one of the New functions and hands it to IPlayer::PostAction; the action's kind
// then decides how its data is read and freed. The interfaces are plain C++ ones without reference
// counting, and their protected destructors stop callers from deleting an object through them.
// Timeline calls pick a composition by track kind, then a clip by index, number or time, and these
// three are not interchangeable.
struct IMoviePreview;
struct IAMTimelineComp;
struct IAMTimelineObj;
struct IAMTimelineTrack;
struct ISampleGrabberCB;
struct tagTRANSITION;
class COverlay;
class CSyncObject;
class CTitleInfo;
class CWnd;
class QVXDSTimeline;
class QVXXmlString;

// A queued player action; the queue owns it and its data.
struct tagACTION {
    // Numbering starts at 1, so a default tagACTION, whose kind is 0, matches none of these. Seek
    // and SeekPlay share the tagSEEKACTION record, Grab has tagGRABACTION, and Rebuild has no
    // record.
    enum Kind { Rebuild = 1, Seek = 2, SeekPlay = 3, Grab = 4 };
    int kind = 0;
    // Pointer-sized, so it can hold either a plain number or a record's address. Only kind tells
    // which, so the two fields have to be set together: under Rebuild a 1 is a keepState, under
    // Seek it would be taken for an address.
    INT_PTR data = 0; // keepState for Rebuild, else a record below
};

struct tagSEEKACTION {
    LONGLONG time = 0; // start for SeekPlay
    LONGLONG stop = 0;
};

// The fields repeat the arguments of IOverlayInterface::PostFrameGrab in the same order. As the
// grab waits in a queue and target is a bare pointer, the window has to outlive the action.
struct tagGRABACTION {
    LONGLONG time = 0;
    CWnd* target = nullptr; // not owned; receives message 2011
    int valueA = 0;
    INT_PTR overlay = 0;
    int valueB = 0;
};

// Frees an action with the record its kind carries.
void DeleteAction(tagACTION* action);
// New actions in the queue's form.
tagACTION* NewRebuildAction(int keepState);
// The kind has to be Seek (2) or SeekPlay (3), the two that carry a tagSEEKACTION.
tagACTION* NewSeekAction(int kind, LONGLONG time, LONGLONG stop);
// Takes no kind, since Grab (4) is the only one that carries this record.
tagACTION* NewGrabAction(LONGLONG time, CWnd* target, int valueA, INT_PTR overlay, int valueB);

// What a preview window tells the view that shows it, on the UI thread:
// playback reached the end (or its stop time).
struct IDShowMoviePreviewWnd {
    virtual void OnPlaybackComplete() = 0;

protected:
    ~IDShowMoviePreviewWnd() = default;
};

// The grabbed-frame message; WPARAM is a QImage* the receiver owns.
constexpr UINT WM_GRABBED_FRAME = 2011;

struct IPlayer {
    virtual HRESULT ToggleAudioRendering() = 0;
    virtual HRESULT UpdateVideoFormat(BOOL recompute) = 0;
    virtual HRESULT GetMaxProperties(int* width, int* height, double* fps, int* bits) = 0;
    virtual HRESULT InitializeRenderEngine() = 0;
    // The queue takes ownership of the action, so the caller must neither free nor reuse it after
    // posting.
    virtual HRESULT PostAction(tagACTION* action, BOOL inlineRun) = 0;
    virtual HRESULT LockTimeline(BOOL wait) = 0;
    virtual HRESULT UnlockTimeline() = 0;
    virtual QVXDSTimeline* GetTimeline() = 0;
    virtual LONGLONG GetDuration() = 0;
    virtual HRESULT SetPreviewWindow(IMoviePreview* preview, HWND notifyWindow) = 0;
    virtual HRESULT SetFiltersStartTime(LONGLONG t) = 0;
    virtual HRESULT SetOverlayValues(INT_PTR a, INT_PTR b) = 0;
    virtual HRESULT GetVideoFrameRate(double* fps) = 0;
    virtual HRESULT GetAudioFrameRate(double* fps) = 0;
    virtual HRESULT Refresh(int keepState, BOOL now) = 0;
    virtual HRESULT GetFilterGraph(IGraphBuilder** graph, BOOL wait) = 0;
    virtual HRESULT GetFrameDuration(LONGLONG* duration) = 0;
    virtual HRESULT GetMediaEventEx(IMediaEventEx** out) = 0;
    virtual HRESULT GetMediaSeeking(IMediaSeeking** out) = 0;
    virtual HRESULT GetMediaControl(IMediaControl** out) = 0;
    virtual HRESULT ClearPendingSeeks() = 0;
    virtual HRESULT GetVideoWindow(IVideoWindow** out) = 0;
    // A player that does not override this pair answers 0, which a caller cannot tell from a stop
    // at time 0.
    virtual LONGLONG GetNextStopTime(LONGLONG) { return 0; }
    virtual LONGLONG GetPreviousStopTime(LONGLONG) { return 0; }
    virtual int IsUsable() { return 1; }

protected:
    ~IPlayer() = default;
};

// Clips are addressed by kind and clip index (the track's place in its
// composition); transitions and insert or move positions by clip number
// (the place by start time).
struct ITimeline {
    // There is no out parameter, so a count can come back only as the HRESULT's own value; a bare
    // SUCCEEDED test would throw it away.
    virtual HRESULT GetCompositionCount() = 0;
    // The number of clips (tracks) of a kind's composition; 0 for none.
    virtual int GetClipCount(int kind) = 0;
    virtual int GetClipTrackAtTime(int kind, LONGLONG t) = 0;
    virtual HRESULT SetClipMuted(int kind, int clip, BOOL mute) = 0;
    // Track here means the kind's whole composition, as no clip is named. Elsewhere, as in
    // GetClip, a track is a single clip.
    virtual HRESULT SetTrackMuted(int kind, BOOL mute) = 0;
    virtual BOOL IsClipMuted(int kind, int clip) = 0;
    virtual BOOL IsTrackMuted(int kind) = 0;
    virtual HRESULT GetClipFileName(int kind, int clip, CString* name) = 0;
    virtual HRESULT GetClipStartStop(int kind, int clip, LONGLONG* start, LONGLONG* stop) = 0;
    virtual LONGLONG GetClipLength(int kind, int clip) = 0;
    virtual LONGLONG GetTrackDuration(int kind) = 0;
    virtual LONGLONG GetTrackStop(int kind) = 0;
    // Two spans are passed: start to stop is the place on the timeline, sourceStart to sourceStop
    // the part of the file. All four are LONGLONG, so the compiler does not notice swapped pairs.
    virtual HRESULT AddClip(int kind, const CString& name, LONGLONG start, LONGLONG stop, LONGLONG sourceStart,
                            LONGLONG sourceStop, BOOL x, BOOL y, BOOL z) = 0;
    // Takes a time, while InsertWholeFileClip takes a clip number. An int converts silently to
    // LONGLONG, so a position passed here by mistake would count as a time close to 0.
    virtual HRESULT AddWholeFileClipAt(int kind, const CString& name, LONGLONG start, BOOL x, BOOL y, BOOL z) = 0;
    virtual HRESULT InsertWholeFileClip(int kind, const CString& name, int position, BOOL x, BOOL y, BOOL z) = 0;
    virtual HRESULT InsertBlank(int kind, LONGLONG start, LONGLONG length, BOOL x, BOOL y, BOOL z) = 0;
    virtual HRESULT InsertBlankAtClip(int kind, int position, LONGLONG length, BOOL x, BOOL y, BOOL z) = 0;
    // Expects a length where AddClip expects a stop: a clip from 100 to 250 is start 100, length
    // 150.
    virtual HRESULT AddClipSpan(int kind, const CString& name, LONGLONG start, LONGLONG length, BOOL y, BOOL z) = 0;
    virtual HRESULT InsertClipAtClip(int kind, const CString& name, int position, LONGLONG length, BOOL y, BOOL z) = 0;
    // The options go to the timeline's audio clip: mode 0 over, 1 replace,
    // 2 insert; split whole tracks; forced smart shift; update the format.
    virtual HRESULT AddAudioClip(int kind, const CString& name, LONGLONG start, LONGLONG stop, LONGLONG sourceStart,
                                 LONGLONG sourceStop, int mode, BOOL splitWholeTracks, BOOL forceSmartShift,
                                 BOOL updateFormat) = 0;
    // The index is the track's place in its composition, so a deletion can shift the tracks behind
    // it. Look up any index kept from before.
    virtual HRESULT DeleteClip(int kind, int clip) = 0;
    virtual HRESULT MoveClipAtTime(int kind, LONGLONG t, int toNumber) = 0;
    // Both arguments are clip numbers, not the indexes DeleteClip takes; TrackIndexToClipNumber
    // converts.
    virtual HRESULT MoveClip(int kind, int fromNumber, int toNumber) = 0;
    virtual HRESULT MoveClipBetweenTimes(int kind, LONGLONG t1, LONGLONG t2) = 0;
    virtual HRESULT MoveClipToTime(int kind, int fromNumber, LONGLONG t) = 0;
    virtual HRESULT TrimClipStart(int kind, int clip, LONGLONG length, BOOL option) = 0;
    virtual HRESULT TrimClipEnd(int kind, int clip, LONGLONG length, BOOL option) = 0;
    // Refused with a message inside a transition or within a frame of an end.
    virtual HRESULT SplitClip(int kind, int clip, LONGLONG t, BOOL withAudio) = 0;
    virtual HRESULT DeleteSection(int kind, LONGLONG start, LONGLONG stop, BOOL option1, BOOL option2,
                                  BOOL audioOnly) = 0;
    // This and Reserved30 keep the virtual methods in place: counted from 0, DeleteSection is 28,
    // these are 29 and 30, and GetClipFileProperties is 31. Removing one would shift every later
    // slot for callers built separately.
    virtual HRESULT Reserved29() { return E_FAIL; }
    virtual HRESULT Reserved30() { return E_FAIL; }
    virtual HRESULT GetClipFileProperties(int kind, int clip, CString* report) = 0;
    virtual HRESULT AddTransitionAndRefresh(int ignored, tagTRANSITION* record) = 0;
    // The list keeps a copy of the record.
    virtual HRESULT AddTransition(tagTRANSITION* record, BOOL incorporateOption) = 0;
    virtual HRESULT AddTransitionQuiet(tagTRANSITION* record) = 0;
    virtual HRESULT EnableTransitions(BOOL enable) = 0;
    virtual HRESULT RemoveTransitionAtClip(int kind, LONGLONG t) = 0;
    virtual HRESULT RemoveTransitionBetweenClips(int kind, int number, BOOL removeInfo, BOOL c, BOOL d) = 0;
    virtual HRESULT RemoveTransitionAtTime(int ignored, LONGLONG t) = 0;
    virtual HRESULT RebuildGraph(int keepState) = 0;
    virtual HRESULT RebuildGraphFromAction(int a, int b, int keepState, int c, int d, int e) = 0;
    // Objects made on the engine's side are freed here, through their own
    // destructor; null is ignored.
    virtual void DeleteObject(CObject* object) { delete object; }
    virtual HRESULT ClearTimeline() = 0;
    virtual int GetTransitionCount() = 0;
    virtual int GetClipAtTime(int kind, LONGLONG t) = 0;
    virtual HRESULT GetClipMediaStartStop(int kind, int clip, LONGLONG* start, LONGLONG* stop) = 0;
    virtual HRESULT GetClipMediaLength(int kind, int clip, LONGLONG* length) = 0;
    virtual HRESULT AddClipAt(int kind, const CString& name, LONGLONG start, LONGLONG length, BOOL x, BOOL y,
                              BOOL z) = 0;
    virtual HRESULT InsertClipAt(int kind, const CString& name, int position, LONGLONG length, BOOL x, BOOL y,
                                 BOOL z) = 0;
    // Number and index differ once tracks are not stored in order of start time. If index 0 starts
    // at 20 and index 1 at 5, the clip that comes first by number is index 1.
    virtual HRESULT ClipNumberToTrackIndex(int kind, int number, int* index) = 0;
    virtual HRESULT TrackIndexToClipNumber(int kind, int index, int* number) = 0;
    // The interfaces come back with one reference for the caller.
    virtual HRESULT GetClip(int kind, int clip, IAMTimelineTrack** track) = 0;
    // Gives the same clip as GetClip through IAMTimelineObj, the DirectShow Editing Services
    // interface with the properties timeline objects share, such as start and stop.
    virtual HRESULT GetClipTrackObj(int kind, int clip, IAMTimelineObj** obj) = 0;
    virtual HRESULT GetTrack(int kind, IAMTimelineComp** comp) = 0;
    virtual HRESULT GetTrackObj(int kind, IAMTimelineObj** obj) = 0;
    virtual int WriteTransitionsToXML(QVXXmlString* out) = 0;
    virtual int ReadTransitionsFromXML(const QVXXmlString& xml) = 0;
    virtual HRESULT GrabFrameToFile(LONGLONG t, const CString& fileName, BOOL zoom) = 0;

protected:
    ~ITimeline() = default;
};

struct IOverlayInterface {
    virtual HRESULT MoveOverlayToTop(COverlay* overlay) = 0;
    // The overlay's old index (0 when it is not there).
    virtual int MoveOverlay(COverlay* overlay, int index) = 0;
    virtual int IsTimeInTransition(LONGLONG t) = 0;
    // The picture does not come back from this call; it reaches target later as WM_GRABBED_FRAME.
    virtual HRESULT PostFrameGrab(LONGLONG t, CWnd* target, int valueA, INT_PTR overlayArg, int valueB) = 0;
    virtual HRESULT GetOverlayCount(int* count, DWORD mask) = 0;
    virtual HRESULT GetOverlayCountAtTime(LONGLONG t, int* count, DWORD mask) = 0;
    virtual HRESULT AddOverlay(COverlay* overlay, LONGLONG* visibleFrom) = 0;
    virtual HRESULT InsertOverlay(COverlay* overlay) = 0;
    // With deleteIt set the COverlay itself goes, so pointers to it from FindOverlay or
    // GetOverlayAt must be dropped first.
    virtual HRESULT RemoveOverlay(DWORD id, BOOL deleteIt) = 0;
    virtual HRESULT FindOverlay(DWORD id, COverlay** overlay) = 0;
    virtual HRESULT GetOverlayIdAtTime(LONGLONG t, int* id, int n, DWORD mask) = 0;
    // An index holds only until the overlays are reordered, inserted or removed. To follow one
    // overlay across edits, keep its id and use FindOverlay.
    virtual HRESULT GetOverlayAt(int index, COverlay** overlay) = 0;
    virtual HRESULT GetResolutionAtTime(LONGLONG t, int* width, int* height) = 0;
    virtual int IsAfterEnd(LONGLONG t) = 0;
    // Fetching the object locks nothing; the caller still has to Lock and Unlock it.
    virtual HRESULT GetOverlayLock(CSyncObject** lock) = 0;

protected:
    ~IOverlayInterface() = default;
};

// StartRecord has no parameter for the device or its input, so choose both with the Set calls
// before recording starts.
struct INarrate {
    virtual HRESULT StartRecord(LONGLONG start, LONGLONG stop, BOOL a, ISampleGrabberCB* b, BOOL playAlong,
                                const WAVEFORMATEX* c, const CString& fileName) = 0;
    virtual HRESULT StopRecord(BOOL addToTimeline, CString* fileName, int* count, BOOL askForFile, BOOL keepStart) = 0;
    virtual HRESULT PauseRecord() = 0;
    // With one reference for the caller.
    virtual HRESULT GetRecordingGraph(IGraphBuilder** graph) = 0;
    virtual HRESULT GetCurRecordingPos(LONGLONG* t) = 0;
    virtual HRESULT SetRecordingDeviceName(const CString& name) = 0;
    virtual HRESULT SetRecordingInput(const CString& name) = 0;
    virtual CString GetRecordingDeviceName() = 0;
    virtual CString GetRecordingInputName() = 0;
    // Works in both directions: with set the caller fills level beforehand, without it the level
    // is written there.
    virtual HRESULT RecordingLevel(double* level, BOOL set) = 0;

protected:
    ~INarrate() = default;
};

struct IPIPRecord : INarrate {
    virtual LONGLONG GetPreviewValue() { return 0; }
    virtual LONGLONG GetPreviewPosition() = 0;
    virtual BOOL FileExistsOnTimeline(const CString& name) = 0;
    // Ask this as well as FileExistsOnTimeline before removing a recorded file, as undo may still
    // need one that has left the timeline.
    virtual BOOL IsFileHeldForUndo(const CString& name) = 0;
    virtual HRESULT PlayRange(LONGLONG start, LONGLONG stop) = 0;
    // Answers in an HRESULT, unlike the BOOL questions above. S_OK is 0 and S_FALSE is 1, so the
    // result is no truth value, and SUCCEEDED accepts both.
    virtual HRESULT IsTrackMissing(int kind) = 0;
    virtual HRESULT SetPIPValue18(INT_PTR v) = 0;
    virtual HRESULT SetPIPValue19(INT_PTR v) = 0;

protected:
    ~IPIPRecord() = default;
};

// CreateTitleInfo only makes a title; AddTitle is the separate step that hands it over. Removal,
// lookup and invalidation then go by number, not by pointer.
struct ICreateTitle {
    virtual HRESULT SetTitleValue5(INT_PTR v) = 0;
    virtual HRESULT SetTitleValue6(INT_PTR v) = 0;
    virtual CTitleInfo* CreateTitleInfo() = 0;
    virtual int GetTitleCount() = 0;
    virtual HRESULT AddTitle(CTitleInfo* title) = 0;
    virtual HRESULT RemoveTitle(int number) = 0;
    // Returns a BOOL, so do not test it with SUCCEEDED, which takes FALSE (0) for success.
    virtual BOOL LookupTitle(int number, CTitleInfo** title) = 0;
    virtual HRESULT InvalidateTitle(int number) = 0;
    virtual int NewTitleNumber() = 0;

protected:
    ~ICreateTitle() = default;
};

// Track kinds.
enum TrackKind {
    // The values have gaps, so they cannot serve as array indexes or loop bounds. They travel as a
    // plain int kind, as action kinds do: 2 is the audio mix track here but Seek in a tagACTION.
    kVideoTrack = 0,
    kAudioTrack = 1,
    kAudioMixTrack = 2,
    kTransitionTrack = 5,
    kCameraTrack = 10,
    kThreeWayAudioTrack = 12
};
