// The engine's title operations: the process-wide title map and counter,
// and the values and redraws the Title Sources share.
#include <media/QVXDShow.h>

#include <timeline/QVXDSTimeline.h>

// v must hold a CRectTracker pointer in integer form, since the cast checks nothing. Without a
// timeline the value is dropped and the answer is still S_OK.
HRESULT QVXDShow::SetTitleValue5(INT_PTR v)
{
    if (m_pTimeline)
        m_pTimeline->SetTextTracker(reinterpret_cast<CRectTracker*>(v));
    return S_OK;
}

HRESULT QVXDShow::SetTitleValue6(INT_PTR v)
{
    if (m_pTimeline)
        m_pTimeline->ShowTextTracker(static_cast<BOOL>(v));
    return S_OK;
}

CTitleInfo* QVXDShow::CreateTitleInfo()
{
    return m_pTimeline ? m_pTimeline->CreateTitleInfo() : nullptr;
}

// The count is static to QVXDSTimeline, yet it reads as 0 until this engine has a timeline.
int QVXDShow::GetTitleCount()
{
    return m_pTimeline ? QVXDSTimeline::GetTitleCount() : 0;
}

HRESULT QVXDShow::AddTitle(CTitleInfo* title)
{
    if (m_pTimeline)
        CTitleRegistry::Instance().Add(title);
    return S_OK;
}

// The registry removes by pointer, so the number is looked up first; an unknown number changes
// nothing and still answers S_OK.
HRESULT QVXDShow::RemoveTitle(int number)
{
    CTitleInfo* title = nullptr;
    if (m_pTimeline && CTitleRegistry::Instance().Lookup(number, &title))
        CTitleRegistry::Instance().Remove(title);
    return S_OK;
}

BOOL QVXDShow::LookupTitle(int number, CTitleInfo** title)
{
    if (!m_pTimeline || !title)
        return FALSE;
    return CTitleRegistry::Instance().Lookup(number, title);
}

HRESULT QVXDShow::InvalidateTitle(int number)
{
    if (m_pTimeline)
        m_pTimeline->InvalidateTitle(number);
    return S_OK;
}

// Works without a timeline, unlike AddTitle and LookupTitle.
int QVXDShow::NewTitleNumber()
{
    return GetNextTitleId();
}
