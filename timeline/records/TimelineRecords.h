// Records that cross from the timeline into the filter library by pointer
// and are read in place there: zoom keyframes (CZoomInfo), camera
// picture-in-picture placements (CPIPInfo), and the editing lists' marker
// records. Field order, widths and defaults are a layout contract.
// Tests: tests/test_records.cpp.
#pragma once

#include <platform/dshow/Interfaces.h>
#include <platform/win/CString.h>
#include <platform/win/Collections.h>
#include <platform/win/WinTypes.h>

// The host object that maps a keyframe's clip times; GetClipKeyAdjustment
// stands first in its table.
class CZoomClipOwner
{
public:
    virtual int GetClipKeyAdjustment(int clip, REFERENCE_TIME* z) = 0;
    virtual void GetClipStart(int clip, REFERENCE_TIME* a, REFERENCE_TIME* b) = 0;
    virtual void GetClipMediaTimes(int clip, REFERENCE_TIME* p, REFERENCE_TIME* q, REFERENCE_TIME* r,
                                   REFERENCE_TIME* s) = 0;
    virtual void GetClipKeyMark(int clip, REFERENCE_TIME* x, REFERENCE_TIME* y) = 0;

protected:
    ~CZoomClipOwner() = default;
};

class CZoomInfo
{
public:
    explicit CZoomInfo(CZoomClipOwner* owner = nullptr);
    CZoomInfo(const CZoomInfo&) = default;
    CZoomInfo& operator=(const CZoomInfo&) = default;

    // The key time on the timeline: through the clip owner when bound.
    REFERENCE_TIME GetClipMappedTime() const;
    // The mapped time less the owner's adjustment for this key mark.
    REFERENCE_TIME GetKeyTime() const;

    float m_fTop = 0;
    float m_fBottom = 0;
    float m_fLeft = 0;
    float m_fRight = 0;
    int m_nHostValue1 = 0;
    REFERENCE_TIME m_rtKeyTime = 0;
    LONGLONG m_llHostValue2 = 0;
    REFERENCE_TIME m_rtMotionDuration = 0;
    BYTE m_hostValues3[24] = {};
    int m_nHostValue4 = -1;
    int m_nHostValue5 = 1;
    BOOL m_bFrameCoordinates = FALSE;
    int m_nHostValue6 = 1;
    CString m_strName;
    CZoomClipOwner* m_pClipOwner = nullptr;
    int m_nClipIndex = -1;
    int m_nUniqueId = 0;
    BOOL m_bPreview = FALSE;
    int m_nHostValue7 = 1;
    int m_nHostValue8 = 1;
    double m_dHostValue9 = 1.0;
    LONGLONG m_llHostValue10 = 0;
};

struct tagTIMEPAIR {
    REFERENCE_TIME start;
    REFERENCE_TIME stop;
};

// No virtual destructor by contract: owners delete it as this class.
class CPIPInfo final
{
public:
    CPIPInfo() = default;
    CPIPInfo(const CPIPInfo&) = default;
    CPIPInfo& operator=(const CPIPInfo&) = default;

    virtual REFERENCE_TIME GetStartTime() { return m_rtStart; }
    virtual REFERENCE_TIME GetStopTime() { return m_rtStop; }
    virtual REFERENCE_TIME GetFadeInDuration() { return m_rtFadeIn; }
    virtual REFERENCE_TIME GetFadeOutDuration() { return m_rtFadeOut; }
    // An index outside the list throws the class library's invalid-argument
    // exception; another list number writes nothing.
    virtual void GetTimePair(int index, REFERENCE_TIME* start, REFERENCE_TIME* stop, int list);
    virtual void AddTimePair(REFERENCE_TIME start, REFERENCE_TIME stop, int list);
    virtual void RemoveTimeRange(REFERENCE_TIME start, REFERENCE_TIME stop, int list);
    virtual void DeleteTimeRange(REFERENCE_TIME start, REFERENCE_TIME stop, int list);
    virtual void ShiftTimePairs(REFERENCE_TIME delta, int list);

    int GetTimePairCount(int list) const;

    REFERENCE_TIME m_rtStart = 0;
    REFERENCE_TIME m_rtStop = 0;
    RECT m_rcPlacement; // not set by construction
    int m_nRefWidth = 0;
    int m_nRefHeight = 0;
    float m_fOpacity = 1.0f;
    int m_nCameraTrack = 0;
    BOOL m_bShadow = FALSE;
    int m_nShadowDirection = 0;
    BOOL m_bBorder = FALSE;
    int m_nBorderWidth = 2;
    DWORD m_clrBorder = 0;
    REFERENCE_TIME m_rtFadeIn = 0;
    REFERENCE_TIME m_rtFadeOut = 0;
    BOOL m_bFades = FALSE;
    BOOL m_bFadesSuppressed = FALSE;
    CArray<tagTIMEPAIR> m_arrHide;
    CArray<tagTIMEPAIR> m_arrSwap;

private:
    CArray<tagTIMEPAIR>* List(int list);
};

// ---- the index markers of the editing lists ----

struct IIndexMarker {
    virtual BOOL CanEditName() = 0;
    virtual CString GetName() = 0;
    virtual void SetName(CString name) = 0;
    virtual int GetValue4() = 0;
    virtual void SetValue5(int value) = 0;
    virtual int GetValue6() = 0;
    virtual void SetValue7(int value) = 0;
    virtual CString GetDescription() = 0;
    virtual int GetValue9() = 0;
    virtual REFERENCE_TIME GetTime() = 0;

protected:
    ~IIndexMarker() = default;
};

// Maps marker times onto clips; no marker this system makes has one.
struct IIndexMarkerOwner;

class CBookmark : public IIndexMarker
{
public:
    CBookmark(IIndexMarkerOwner* owner = nullptr, REFERENCE_TIME t = 0);
    CBookmark(const CBookmark&) = default;
    CBookmark& operator=(const CBookmark&) = default;
    virtual ~CBookmark() = default;

    BOOL CanEditName() override { return TRUE; }
    CString GetName() override { return m_strName; }
    void SetName(CString name) override;
    int GetValue4() override { return static_cast<int>(m_rtTime & 0xFFFFFFFF); }
    void SetValue5(int value) override { m_nState1 = value; }
    int GetValue6() override { return m_nState2; }
    void SetValue7(int value) override { m_nState2 = value; }
    CString GetDescription() override { return m_strDescription; }
    int GetValue9() override { return m_nOwnerId; }
    REFERENCE_TIME GetTime() override { return m_rtTime; }
    // Without an owner nothing is kept: 0.
    int SetTime(REFERENCE_TIME t);

    IIndexMarkerOwner* m_pOwner = nullptr;
    REFERENCE_TIME m_rtTime = 0;
    CString m_strName;
    int m_nState1 = 0;
    int m_nState2 = 0;
    int m_nClipIndex = -1;
    int m_nOwnerId = -1;
    CString m_strDescription;
    int m_nValues[2] = {0, 0};
    int m_nFurther = -1;
};

struct QuizMultCAnswer {
    QuizMultCAnswer();
    CString m_str1;
    CString m_str2;
    CString m_str3;
};

struct QuizFeedback {
    QuizFeedback();
    CString m_strButton;
    int m_n1 = 1;
    int m_n2 = 0;
    LONGLONG m_ll3 = 0;
    CString m_str4;
    int m_n5 = 0;
    LONGLONG m_ll6 = 0;
    CString m_str7;
    LONGLONG m_ll8 = 0;
    DWORD m_dw9 = 0xFFFFFF;
    CString m_strCorrect;
    CString m_strIncorrect;
    int m_n10 = 0;
    int m_n11 = 1;
    int m_n12 = 1;
    CString m_strClosing;
    int m_n13 = 0;
};

struct CQuizQuestion {
    int m_n1 = 0;
    CString m_str2;
    CArray<QuizMultCAnswer> m_arrAnswers;
    int m_n3 = 0;
    CString m_str4;
    int m_n5 = 1;
    int m_n6 = 0;
    QuizFeedback m_feedback;
    CArray<CString> m_arrStrings;
};

class CQuizQuestionGroup : public IIndexMarker
{
public:
    CQuizQuestionGroup(IIndexMarkerOwner* owner = nullptr, REFERENCE_TIME t = 0);
    CQuizQuestionGroup(const CQuizQuestionGroup&) = default;
    CQuizQuestionGroup& operator=(const CQuizQuestionGroup&) = default;
    virtual ~CQuizQuestionGroup() = default;

    BOOL CanEditName() override { return TRUE; }
    CString GetName() override { return m_strName; }
    void SetName(CString name) override;
    int GetValue4() override { return m_nDisplay; }
    void SetValue5(int value) override { m_nDisplay = value; }
    int GetValue6() override { return m_nState2; }
    void SetValue7(int value) override { m_nState2 = value; }
    CString GetDescription() override { return CString(); }
    int GetValue9() override { return static_cast<int>(m_rtTime & 0xFFFFFFFF); }
    REFERENCE_TIME GetTime() override { return m_rtTime; }
    // Without an owner nothing is kept: E_FAIL.
    HRESULT SetTime(REFERENCE_TIME t);

    IIndexMarkerOwner* m_pOwner = nullptr;
    REFERENCE_TIME m_rtTime = 0;
    int m_nClipIndex = -1;
    int m_nOwnerId = -1;
    int m_nValues[3] = {0, 0, -1};
    CArray<CQuizQuestion> m_arrQuestions;
    CString m_strName;
    int m_nDisplay = 1;
    int m_nState2 = 0;
    QuizFeedback m_feedback;
};

struct MARKERPAIR {
    CString m_str1;
    CString m_str2;
    DWORD m_dw[4] = {0, 0, 0, 0};
};
