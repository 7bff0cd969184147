/*
 * Counts a recording's page changes one task at a time. For the first task of a recording,
 * ComputeTask has ReadChanges run the page and text tests over the whole event stream and keep the
 * times that pass; later tasks reuse that list and match it against their own segments. The search
 * mode and text steer both that filter and the sentence GetMetricText builds. SaveOptions and
 * LoadOptions have to agree on the order of the fields.
 */
#include <analysis/CTavexAnalysisBrowser.h>

#include <analysis/AnalysisOptionsDialogs.h>
#include <analysis/AnalysisText_p.h>
#include <analysis/CTavexAnalysisToolBase.h>
#include <analysis/OptionBlob_p.h>
#include <analysis/RunStreams_p.h>
#include <analysis/TaskFrame_p.h>

#include <resources/manager/analysis_ids.h>

#include <QStringList>

#include <algorithm>
#include <limits>
#include <vector>

using namespace tavex::analysis;

namespace {

// SaveOptions writes this ahead of the options, and LoadOptions refuses a blob with a different
// number.
constexpr DWORD kVersion = 0x10000;

// Page-event bits of a change that counts: a new page, or a change of tab.
constexpr int kPageChangeFlags = 0x01 | 0x80;

// Turns the search mode into the flags for MatchText. Mode 3 is the union of the other two: 0x1C |
// 0x40 = 0x5C. Mode 0 and unknown modes give 0.
int MatchFlagsOf(int searchIn)
{
    switch (searchIn) {
    case 1:
        return 0x1C;
    case 2:
        return 0x40;
    case 3:
        return 0x5C;
    default:
        return 0;
    }
}

} // namespace

CTavexAnalysisBrowser::CTavexAnalysisBrowser(CTavexAnalysisToolBase* tool) : CTavexAnalysisBase(tool) {}

STDMETHODIMP CTavexAnalysisBrowser::GetName(ULONG localeID, BSTR* pName)
{
    return LoadTextToBSTR(IDS_BROWSER_NAME, localeID, pName);
}

STDMETHODIMP CTavexAnalysisBrowser::GetDescription(ULONG localeID, BSTR* pDescription)
{
    CString text;
    if (!GetMetricText(text, localeID))
        text.Empty();
    return CopyToBSTR(text, pDescription);
}

bool CTavexAnalysisBrowser::GetMetricText(CString& text, ULONG localeID)
{
    text.Empty();
    if (!Project())
        return false;
    // The words are joined with single blanks in this fixed order, so a translation can change the
    // words but not their sequence.
    QStringList words;
    auto word = [&](UINT id) { words << LoadText(id, localeID).qt(); };
    if (m_nSearchIn == 0) {
        word(IDS_BROWSER_ALL);
        word(IDS_BROWSER_WEB_PAGE_CHANGES);
        word(IDS_BROWSER_ANY_TEXT);
    } else {
        word(IDS_BROWSER_SPECIFIC);
        word(IDS_BROWSER_WEB_PAGE_CHANGES);
        // With a mode but no text yet, the state IsConfigured rejects, the sentence ends before
        // the quoted part.
        if (!m_strPageText.IsEmpty()) {
            word(IDS_BROWSER_WITH);
            word(IDS_BROWSER_THE);
            word(IDS_BROWSER_TEXT);
            const QString quote = LoadText(IDS_WORD_DOUBLE_QUOTE, localeID).qt();
            words << quote + m_strPageText.qt() + quote;
            if (m_nSearchIn == 2 || m_nSearchIn == 3) {
                word(IDS_BROWSER_IN);
                word(IDS_BROWSER_THE);
                word(IDS_BROWSER_URL);
            }
            // Mode 3 also takes the branches before and after this one, so both places are named
            // with this word between them.
            if (m_nSearchIn == 3)
                word(IDS_BROWSER_OR);
            if (m_nSearchIn == 1 || m_nSearchIn == 3) {
                word(IDS_BROWSER_IN);
                word(IDS_BROWSER_THE);
                word(IDS_BROWSER_PAGE_TITLE);
            }
        }
    }
    text = CString(words.join(QLatin1Char(' ')));
    return true;
}

STDMETHODIMP CTavexAnalysisBrowser::EditOptions(ULONG localeID, VARIANT varParent)
{
    CAnalysisOptionsRequest request;
    request.dialog = EAnalysisOptionsDialog::WebPageChanges;
    request.localeID = localeID;
    request.parentWindow = ParentWindowOf(varParent);
    request.project = Project();
    request.searchIn = m_nSearchIn;
    request.text = m_strPageText;
    const HRESULT hr = RunOptionsDialog(request);
    if (hr == S_OK) {
        m_nSearchIn = request.searchIn;
        m_strPageText = request.text;
    }
    return hr;
}

bool CTavexAnalysisBrowser::GetUnits(ULONG localeID, BSTR* pUnits)
{
    return SUCCEEDED(LoadTextToBSTR(IDS_UNITS_COUNT, localeID, pUnits));
}

HRESULT CTavexAnalysisBrowser::SaveOptions(COptionWriter& writer)
{
    writer.Dword(kVersion);
    writer.Dword(static_cast<DWORD>(m_nSearchIn));
    writer.Text(m_strPageText);
    return S_OK;
}

HRESULT CTavexAnalysisBrowser::LoadOptions(const BYTE* data, UINT size, DWORD version)
{
    if (version != kVersion)
        return E_FAIL;
    // The search mode is read first, so the data starts behind the version dword. This check and
    // the one before it leave the current options alone, whereas an unreadable text below resets
    // them.
    if (!data || size < 8)
        return E_INVALIDARG;
    COptionReader reader(data, size);
    int searchIn = 0;
    CString text;
    reader.Int(searchIn);
    if (!reader.Text(text)) {
        ResetOptions();
        return E_INVALIDARG;
    }
    m_nSearchIn = searchIn;
    m_strPageText = text;
    return S_OK;
}

void CTavexAnalysisBrowser::ResetOptions()
{
    CTavexAnalysisBase::ResetOptions();
    m_nSearchIn = 0;
    m_strPageText.Empty();
}

bool CTavexAnalysisBrowser::IsConfigured()
{
    return m_nSearchIn == 0 || !m_strPageText.IsEmpty();
}

namespace {

// The page changes of one recording that count, with their times, read once
// for all of its tasks in one pass over the stream.
struct CCountedChanges {
    // Set before the stream is opened, so a failed or missing stream is remembered and not tried
    // again for the next task.
    bool read = false;
    EStreamOpen open = EStreamOpen::NoStream;
    // The times never go down.
    bool ordered = true;
    // In stream order; a binary search on them is valid only while `ordered` holds.
    std::vector<LONGLONG> times;
};

} // namespace

bool CTavexAnalysisBrowser::ComputeTask(ITavexTaskInfo* task, VARIANT* value)
{
    if (!value)
        return false;
    ITavexHostProject* project = Project();
    if (!project || RunStreams().OpenRecording(project, task) != EStreamOpen::Ok)
        return false;
    CCountedChanges& changes = RunStreams().Data<CCountedChanges>();
    if (!changes.read) {
        changes.read = true;
        CComPtr<ITavexEventStream> stream;
        CComPtr<IEnumTavexEvent> events;
        changes.open = OpenEventStream(RunStreams().Recording(), GUID_BrowserEventStream, stream, events);
        if (changes.open == EStreamOpen::Ok)
            ReadChanges(events, changes.times, changes.ordered);
    }
    switch (changes.open) {
    case EStreamOpen::Ok:
        break;
    // A recording without the stream gives a missing value; 0 means the stream was there but
    // nothing counted for the task.
    case EStreamOpen::NoStream:
        return SetNumber(value, kAnalysisMissingValue);
    default:
        return false;
    }
    CTaskSegments& segments = RunStreams().Segments();
    if (!segments.Read(task))
        return false;
    if (segments.Empty())
        return SetNumber(value, kAnalysisMissingValue);

    auto first = changes.times.begin();
    auto last = changes.times.end();
    // Ordered times can be cut to the span from the earliest start to the latest end before the
    // exact test. With segments 100-200 and 500-600 and times 50, 150, 300, 550, 700, the span
    // keeps 150, 300 and 550, and Contains then drops 300, so the count is 2. Unordered times are
    // all tested.
    if (changes.ordered) {
        LONGLONG start = std::numeric_limits<LONGLONG>::max();
        LONGLONG end = std::numeric_limits<LONGLONG>::min();
        for (std::size_t i = 0; i < segments.Count(); ++i) {
            start = std::min(start, segments[i].start);
            end = std::max(end, segments[i].end);
        }
        first = std::lower_bound(first, last, start);
        last = std::max(first, std::upper_bound(first, last, end));
    }
    double count = 0;
    for (auto time = first; time != last; ++time) {
        if (segments.Contains(*time))
            count += 1;
    }
    return SetNumber(value, count);
}

void CTavexAnalysisBrowser::ReadChanges(IEnumTavexEvent* events, std::vector<LONGLONG>& times, bool& ordered)
{
    // The lowered copy is for matching; m_strPageText keeps its case for the description, the
    // dialog and the saved blob.
    CString lowered = m_strPageText;
    lowered.MakeLower();
    CComBSTR pattern(lowered);
    const int matchFlags = MatchFlagsOf(m_nSearchIn);
    ForEachEvent(events, [&](ITavexEvent* event) {
        CComQIPtr<ITavexEventWebPage> page(event);
        if (!page)
            return;
        int flags = 0;
        if (FAILED(page->GetPageEventFlags(&flags)) || !(flags & kPageChangeFlags))
            return;
        // A change without a time lies in no segment.
        LONGLONG time = 0;
        if (!GetEventTime(event, time))
            return;
        if (m_nSearchIn != 0) {
            int which = 0;
            if (FAILED(page->MatchText(pattern, &which, matchFlags)) || !(which & (0x01 | 0x10)))
                return;
        }
        // Equal times still count as ordered: 10, 20, 20 keeps the flag, and a following 15 clears
        // it for good.
        if (!times.empty() && time < times.back())
            ordered = false;
        times.push_back(time);
    });
}
