// What the marker and task streams share: ITavexEditableStream beside the
// searchable stream interface, the folders of a recording's edits and audio
// notes, and the edits file. The edits file is written to a temporary file
// that replaces the old one only when it is complete; an edits file that
// could not be read is kept beside under another name before a save takes
// its place. Tests: tests/test_marker_task_streams.cpp, tests/test_marker_task_edits.cpp.
#pragma once

#include <eventreaders/CTavexEventStream.h>

#include <platform/win/Archive.h>

class CTavexEditableStreamBase : public CTavexEventStream, public ITavexEditableStream
{
public:
    // The version the edits files are written with.
    static constexpr DWORD kEditsVersion = 0x20000;

    explicit CTavexEditableStreamBase(DWORD kindMask);

    // IUnknown and ITavexEventStream, for both interfaces.
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override { return CTavexEventStream::AddRef(); }
    STDMETHOD_(ULONG, Release)() override { return CTavexEventStream::Release(); }
    STDMETHOD(EnumEvents)(IEnumTavexEvent** ppEnum) override = 0;
    STDMETHOD(GetEventCount)(ULONG* pCount) override = 0;
    STDMETHOD(GetEventStreamID)(GUID* pStreamID) override { return CTavexEventStream::GetEventStreamID(pStreamID); }
    STDMETHOD(SetRecording)(ITavexRecording* pRecording) override
    {
        return CTavexEventStream::SetRecording(pRecording);
    }
    STDMETHOD(SetProject)(ITavexProject* pProject) override { return CTavexEventStream::SetProject(pProject); }
    STDMETHOD(ReadEventFile)(BSTR bstrPath) override = 0;
    STDMETHOD(GetStreamName)(ULONG localeID, BSTR* pName) override
    {
        return CTavexEventStream::GetStreamName(localeID, pName);
    }
    STDMETHOD(SetTempDirectory)(BSTR bstrFolder) override { return CTavexEventStream::SetTempDirectory(bstrFolder); }
    STDMETHOD(SetStartTime)(VARIANT varTickCount, VARIANT varSysTime) override
    {
        return CTavexEventStream::SetStartTime(varTickCount, varSysTime);
    }

    // Result columns of the kind, made at construction.
    STDMETHOD(GetItemAttributeCount)(int* pCount) override;
    STDMETHOD(GetItemAttributeName)(ULONG localeID, int nIndex, BSTR* pName) override;

    // ITavexEditableStream
    STDMETHOD(SetModifiedFileDirectory)(BSTR bstrFolder) override;
    STDMETHOD(SaveEdits)() override;
    STDMETHOD(IsEditPending)(VARIANT_BOOL* pPending) override;
    STDMETHOD(UndoLastEdit)() override;
    STDMETHOD(RedoLastUndoneEdit)() override;
    STDMETHOD(SetUndoLevelLimit)(int* pLimit) override;
    STDMETHOD(SetRedoLevelLimit)(int* pLimit) override;
    STDMETHOD(GetEventDisplayImage)(ITavexEvent* pEvent, VARIANT* pImage) override;

    const CString& GetEditsFilePath() const { return m_editsFilePath; }
    const CString& GetAudioNotesFolder() const { return m_audioNotesFolder; }
    const CString& GetBaseFolder() const { return m_baseFolder; }
    bool IsEditsLoaded() const { return m_editsLoaded; }
    // The name an edits file that could not be read was kept under, once a
    // save has moved it aside.
    const CString& GetKeptEditsFilePath() const { return m_keptEditsFilePath; }
    // An event of the stream was changed through its own setters.
    void MarkEdited() { m_editsPending = true; }

protected:
    // "bmk" or "ttk".
    virtual LPCWSTR EditsExtension() const = 0;
    // The titles of the kind's result columns.
    virtual const UINT* ColumnTitles(int* count) const = 0;
    // Gives every event the stream and the two folders.
    virtual void AdoptEvents() = 0;
    // Reads the events of an edits archive into a list of their own and
    // puts it in place of the stream's only when all of them read; false
    // (the list as it was) for a damaged archive or a newer version.
    virtual bool LoadEdits(CArchive& ar) = 0;
    // The count form, then every event with the edits version.
    virtual void StoreEdits(CArchive& ar) = 0;

    // Whether a time (ms from the recording's start) lies in a search range.
    bool TimeRangesAdmitMs(LONGLONG ms) const;

    CString m_editsFilePath;
    CString m_audioNotesFolder;
    CString m_baseFolder;
    bool m_editsPending = false;
    bool m_editsLoaded = false;

private:
    // Writes the edits archive into a new file beside the edits file.
    bool WriteEditsFile(const CString& tempPath);
    // Moves the unreadable edits file to a name not yet taken.
    bool KeepUnreadableEditsFile();

    // The edits file of this recording exists but could not be read.
    bool m_editsUnreadable = false;
    CString m_keptEditsFilePath;
};
