// The recording as one task of a task list (task id -1): a face that shares
// the recording's reference count and spans the recording from 0 to its
// length. Tests: tests/test_recording_host.cpp.
#pragma once

#include <interfaces/TavexAnnotationEvents.h>

// A forward declaration is enough, as the face holds only a reference to the recording.
class QVXSorvaSession;

// What doesn't apply to a whole recording answers E_NOTIMPL and leaves its out parameters
// untouched, so callers must test the HRESULT before reading them.
class CRecordingTaskFace final : public ITavexEventTask
{
public:
    // Binds the recording without adding a reference, so the face must not be used after the
    // recording is gone.
    explicit CRecordingTaskFace(QVXSorvaSession& recording) : m_recording(recording) {}

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    STDMETHOD(GetTime)(VARIANT*, VARIANT*) override { return E_NOTIMPL; }
    STDMETHOD(GetTimeRange)(VARIANT*, VARIANT*) override { return E_NOTIMPL; }
    STDMETHOD(GetAppTag)(int*) override { return E_NOTIMPL; }
    STDMETHOD(GetWndClassTag)(int*) override { return E_NOTIMPL; }
    STDMETHOD(GetHWND)(VARIANT*) override { return E_NOTIMPL; }
    STDMETHOD(GetEventTypeID)(GUID*) override { return E_NOTIMPL; }
    STDMETHOD(GetItemAttributeValue)(ULONG, int, BSTR*) override { return E_NOTIMPL; }
    STDMETHOD(GetEventRect)(int*, int*, int*, int*) override { return E_NOTIMPL; }
    STDMETHOD(MatchText)(BSTR, int*, int) override { return E_NOTIMPL; }
    STDMETHOD(GetTaskID)(int* pTaskID) override;
    STDMETHOD(GetTaskName)(BSTR* pName) override;
    STDMETHOD(GetScore)(int*) override { return E_NOTIMPL; }
    STDMETHOD(GetScoreString)(BSTR*) override { return E_NOTIMPL; }
    STDMETHOD(GetSegmentCount)(int* pCount) override;
    STDMETHOD(GetSegmentTimes)(int nIndex, VARIANT* pStart, VARIANT* pEnd) override;
    STDMETHOD(GetNotes)(BSTR* pNotes) override;
    STDMETHOD(GetTaskProperty)(int, int*) override { return E_NOTIMPL; }
    STDMETHOD(GetText2)(BSTR*) override { return E_NOTIMPL; }
    // GetEventAudioNotes tests the HRESULT before the name, so this answer would count there as no
    // note.
    STDMETHOD(GetAudioNotePath)(BSTR*) override { return E_NOTIMPL; }
    // This setter and the next refuse, so neither the id nor the score can be changed through the
    // face.
    STDMETHOD(SetTaskID)(int) override { return E_NOTIMPL; }
    STDMETHOD(SetScore)(int) override { return E_NOTIMPL; }
    STDMETHOD(GetTotalDuration)(VARIANT* pDuration) override;

private:
    QVXSorvaSession& m_recording;
};
