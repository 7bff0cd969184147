// The zip wrapper that reports to the shared progress dialog.
#include "Zipper.h"

#include <controls/ProgressScope.h>
#include <resources/manager/zipper_ids.h>

using tavex::zip::ZipEventRecord;

// Turns zip events into progress on one shared instance. Begin opens a scope and clears the
// totals, OnEvent feeds percent, text and work units into it, and a completion, a cancel or End
// closes it. m_scope can be null between operations, so it is tested or opened before use.
// m_eventResult keeps the outcome after the scope is gone.
CProgressZipper::CProgressZipper()
{
    BecomeEventReceiver();
}

CProgressZipper::~CProgressZipper()
{
    CloseScope();
}

CProgressZipper& CProgressZipper::Instance()
{
    static CProgressZipper instance;
    return instance;
}

void CProgressZipper::Begin()
{
    Reset(false, true);
    // Closing comes before the zeroing below: CloseScope adds a leftover scope's time to
    // m_totalElapsed, and that time belongs to the earlier run.
    CloseScope();
    OpenScope();
    m_totalElapsed = 0;
    m_eventResult = 0;
    BecomeEventReceiver();
}

void CProgressZipper::SetTitle(const CString& text)
{
    m_title = text;
    if (m_scope)
        m_scope->SetTitle(text);
}

void CProgressZipper::SetStatus(const CString& text)
{
    m_status = text;
    if (m_scope)
        m_scope->SetText(text);
}

void CProgressZipper::PauseTiming()
{
    // Between operations there is no scope; one opened only to pause must not
    // outlive the pause, or it keeps the progress run (and a cancel) alive.
    if (!m_scope) {
        OpenScope();
        m_scopeForPause = true;
    }
    m_scope->PauseTiming();
}

void CProgressZipper::ResumeTiming()
{
    if (!m_scope)
        return;
    m_scope->ResumeTiming();
    if (m_scopeForPause) {
        // The pause is not work: its time stays out of the total.
        m_scope.reset();
        m_scopeForPause = false;
    }
}

void CProgressZipper::End()
{
    CloseScope();
}

bool CProgressZipper::ScopeCancelled() const
{
    return m_scope && m_scope->IsCancelled();
}

bool CProgressZipper::OpenScope()
{
    m_scope = std::make_unique<CProgressScope>(m_progressDelay);
    m_scopeForPause = false;
    m_scope->ShowCancelButton(true);
    if (!m_title.IsEmpty())
        m_scope->SetTitle(m_title);
    m_unitsReported = 0;
    return true;
}

void CProgressZipper::CloseScope()
{
    if (!m_scope)
        return;
    m_totalElapsed += m_scope->GetElapsed();
    m_scope.reset();
    m_scopeForPause = false;
}

void CProgressZipper::OnEvent(ZipEventRecord& record)
{
    // A cancel is noticed only when an event arrives. The scope goes last, because ScopeCancelled
    // answers false once m_scope is null.
    if (m_scope && ScopeCancelled()) {
        AbortOperation();
        m_eventResult = ZIPPER_RESULT_CANCELLED;
        CloseScope();
        return;
    }
    switch (record.event) {
    case tavex::zip::ZIP_EVENT_PROGRESS: {
        if (!m_scope && !OpenScope())
            return;
        UINT kind = PROGRESS_WORK_KINDS;
        double unit = 1.0;
        // A copy, so that a default text loaded below does not stick in m_status and hide the
        // default of a later operation.
        CString status = m_status;
        switch (CurrentOperation()) {
        case tavex::zip::ZIP_OP_ZIP:
            kind = PROGRESS_WORK_ARCHIVE_BYTES;
            unit = PROGRESS_UNIT_ARCHIVE_BYTES;
            if (status.IsEmpty())
                status.LoadString(IDS_ZIP_CREATING);
            break;
        case tavex::zip::ZIP_OP_UNZIP:
            kind = PROGRESS_WORK_EXTRACT_BYTES;
            unit = PROGRESS_UNIT_EXTRACT_BYTES;
            break;
        case tavex::zip::ZIP_OP_TEST:
            kind = PROGRESS_WORK_VERIFY_BYTES;
            unit = PROGRESS_UNIT_VERIFY_BYTES;
            if (status.IsEmpty())
                status.LoadString(IDS_ZIP_VERIFYING);
            break;
        default:
            break;
        }
        if (!status.IsEmpty())
            m_scope->SetText(status);
        if (!m_zipFileName.IsEmpty())
            m_scope->SetSubText(m_zipFileName);
        m_scope->SetPercent(record.percent);
        // record.bytes is treated as a running total, cut down to whole units, and only the growth
        // is reported. If unit were 1000, 2500 bytes after a report of 1 unit give 2 units, so 1
        // more is completed; 2900 bytes then add nothing.
        const auto units = uint64_t(double(record.bytes) / unit);
        if (units > m_unitsReported) {
            m_scope->CompleteWork(kind, double(units - m_unitsReported));
            m_unitsReported = units;
        }
        break;
    }
    case tavex::zip::ZIP_EVENT_COMPLETE:
        // A completion that follows the abort for a wrong password must not overwrite the more
        // exact result.
        if (m_eventResult != ZIPPER_RESULT_WRONG_PASSWORD)
            m_eventResult = record.code;
        if (m_eventResult == 0 && m_scope)
            m_scope->SetPercent(100);
        CloseScope();
        break;
    case tavex::zip::ZIP_EVENT_WRONG_PASSWORD:
        AbortOperation();
        m_eventResult = ZIPPER_RESULT_WRONG_PASSWORD;
        break;
    default:
        CZipper::OnEvent(record);
        break;
    }
}
