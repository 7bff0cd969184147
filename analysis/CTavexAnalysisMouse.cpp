/*
 * Measures, per task, either the length of the mouse path in pixels or the number of clicks, with
 * both kinds sharing one event loop in ComputeTask. The click mask tells the kinds apart through
 * its move bit, so resetting options has to preserve that bit. Run prepares the window text for
 * matching before RunFrame and clears it afterwards. Filters for controls, modifiers, applications
 * and window text are applied one after another, and two of them can also interrupt the path being
 * measured.
 */
#include <analysis/CTavexAnalysisMouse.h>

#include <analysis/AnalysisOptionsDialogs.h>
#include <analysis/AnalysisText_p.h>
#include <analysis/CTavexAnalysisResult.h>
#include <analysis/CTavexAnalysisToolBase.h>
#include <analysis/OptionBlob_p.h>
#include <analysis/RunStreams_p.h>
#include <analysis/TaskFrame_p.h>

#include <resources/manager/analysis_ids.h>

#include <cmath>
#include <cstdint>

using namespace tavex::analysis;

namespace {

constexpr DWORD kVersion = 0x10000;

// Together with the two masks below, this tells GetMetricText whether the click mask selects any
// button, double click or wheel control.
constexpr DWORD kButtonDownBits = 0x1 | 0x2 | 0x4 | 0x10000 | 0x20000;
constexpr DWORD kDoubleClickBits = 0x100 | 0x200 | 0x400 | 0x100000 | 0x200000;
constexpr DWORD kWheelBits = 0x1000 | 0x400000;

// Text flags that ask for the window texts to be compared.
constexpr DWORD kTextFieldBits = 0x1C;
// With either bit set, Run leaves the case of the window text alone; otherwise it lowers the text.
constexpr DWORD kTextExactBits = 0x1 | 0x2;

struct Point {
    int x;
    int y;
};

// The recorded coordinates are 16-bit; a point left of or above the primary
// screen comes as a large unsigned number, so distances are taken between
// the signed values.
int Signed16(int coordinate)
{
    // The first cast keeps the low 16 bits, the second reads them as signed: 65530 becomes -6. A
    // step from there to 4 is then 10 pixels, not 65526.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(coordinate));
}

} // namespace

// Sub-kind 0 measures movement, other values count clicks. The sub-kind itself is not stored; the
// mask set here carries the choice.
CTavexAnalysisMouse::CTavexAnalysisMouse(CTavexAnalysisToolBase* tool, int subKind)
    : CTavexAnalysisBase(tool), m_nClickMask(subKind == 0 ? kMoveBit : 1)
{
}

CTavexAnalysisMouse::~CTavexAnalysisMouse() = default;

STDMETHODIMP CTavexAnalysisMouse::GetName(ULONG localeID, BSTR* pName)
{
    return LoadTextToBSTR(IsMovement() ? IDS_MOUSE_NAME_MOVEMENT : IDS_MOUSE_NAME_CLICKS, localeID, pName);
}

bool CTavexAnalysisMouse::GetUnits(ULONG localeID, BSTR* pUnits)
{
    return SUCCEEDED(LoadTextToBSTR(IsMovement() ? IDS_MOUSE_UNITS_PIXELS : IDS_MOUSE_UNITS_COUNT, localeID, pUnits));
}

STDMETHODIMP CTavexAnalysisMouse::GetDescription(ULONG localeID, BSTR* pDescription)
{
    CString text;
    if (!GetMetricText(text, localeID))
        text.Empty();
    return CopyToBSTR(text, pDescription);
}

bool CTavexAnalysisMouse::GetMetricText(CString& text, ULONG localeID)
{
    text.Empty();
    if (IsMovement()) {
        text = LoadText(IDS_MOUSE_MOVEMENT, localeID);
    } else if (m_nClickMask != 0 || !(m_nFilterFlags & kFilterControls)) {
        // The control filter is on but nothing it could count is selected, so a prompt to select
        // clicks replaces the whole sentence, without its window and application parts.
        if ((m_nFilterFlags & kFilterControls) && !(m_nClickMask & (kButtonDownBits | kDoubleClickBits | kWheelBits))) {
            text = LoadText(IDS_MOUSE_SELECT_CLICKS, localeID);
            return true;
        }
        text =
            LoadText((m_nFilterFlags & kFilterControls) ? IDS_MOUSE_SPECIFIC_CLICKS : IDS_MOUSE_ALL_CLICKS, localeID);
        if (m_nModifierMask != 0 || !(m_nFilterFlags & kFilterModifiers)) {
            text += u" ";
            text += LoadText(
                (m_nFilterFlags & kFilterModifiers) ? IDS_MOUSE_SELECTED_MODIFIERS : IDS_MOUSE_ANY_MODIFIERS, localeID);
        }
    }
    text += u", ";
    // A window filter with an empty text is described as all windows.
    if ((m_nFilterFlags & kFilterWindowText) && !m_bstrWindowText.IsEmpty()) {
        const CString quote = LoadText(IDS_WORD_DOUBLE_QUOTE, localeID);
        text += LoadText(IDS_MOUSE_WINDOWS_WITH_TEXT, localeID);
        text += u" ";
        text += quote + m_bstrWindowText + quote;
    } else {
        text += LoadText(IDS_MOUSE_ALL_WINDOWS, localeID);
    }
    text += u" ";
    text += LoadText(IDS_MOUSE_AND, localeID);
    text += u" ";
    text += LoadText(m_bSelectedApps ? IDS_MOUSE_SELECTED_APPLICATIONS : IDS_MOUSE_ALL_APPLICATIONS, localeID);
    return true;
}

STDMETHODIMP CTavexAnalysisMouse::EditOptions(ULONG localeID, VARIANT varParent)
{
    CAnalysisOptionsRequest request;
    request.dialog = IsMovement() ? EAnalysisOptionsDialog::MouseMovement : EAnalysisOptionsDialog::MouseClicks;
    request.localeID = localeID;
    request.parentWindow = ParentWindowOf(varParent);
    request.project = Project();
    request.filterFlags = static_cast<int>(m_nFilterFlags);
    request.clickMask = static_cast<int>(m_nClickMask);
    request.textFlags = static_cast<int>(m_nTextFlags);
    request.selectedApps = m_bSelectedApps != 0;
    request.names = m_arrAppNames;
    request.text = m_bstrWindowText;
    // Decided once, before the dialog, because m_nClickMask is replaced below. Sending the
    // modifier mask and taking it back thus follow the same decision, and a movement metric keeps
    // the mask it had.
    const bool clicks = !IsMovement();
    if (clicks)
        request.modifierMask = static_cast<int>(m_nModifierMask);
    const HRESULT hr = RunOptionsDialog(request);
    if (hr != S_OK)
        return hr;
    m_nFilterFlags = static_cast<DWORD>(request.filterFlags);
    m_nClickMask = static_cast<DWORD>(request.clickMask);
    m_nTextFlags = static_cast<DWORD>(request.textFlags);
    m_bSelectedApps = request.selectedApps ? TRUE : FALSE;
    m_arrAppNames = request.names;
    m_bstrWindowText = request.text;
    if (clicks)
        m_nModifierMask = static_cast<DWORD>(request.modifierMask);
    return S_OK;
}

HRESULT CTavexAnalysisMouse::SaveOptions(COptionWriter& writer)
{
    // LoadOptions depends on this order. The application flag is written as a full dword holding 0
    // or 1.
    writer.Dword(kVersion);
    writer.Dword(m_nFilterFlags);
    writer.Dword(m_nClickMask);
    writer.Dword(m_nModifierMask);
    writer.Dword(m_bSelectedApps ? 1 : 0);
    writer.TextList(m_arrAppNames);
    writer.Dword(m_nTextFlags);
    writer.Text(m_bstrWindowText);
    return S_OK;
}

HRESULT CTavexAnalysisMouse::LoadOptions(const BYTE* data, UINT size, DWORD version)
{
    if (version != kVersion)
        return E_FAIL;
    // Four dwords take 16 bytes, so 20 leaves 4 for the list of names. Shorter data is refused
    // with the current options kept.
    if (!data || size < 20)
        return E_INVALIDARG;
    COptionReader reader(data, size);
    DWORD filterFlags = 0;
    DWORD clickMask = 0;
    DWORD modifierMask = 0;
    DWORD selectedApps = 0;
    std::vector<CString> names;
    DWORD textFlags = 0;
    CString text;
    reader.Dword(filterFlags);
    reader.Dword(clickMask);
    reader.Dword(modifierMask);
    reader.Dword(selectedApps);
    // After the names, 8 bytes must remain: 4 for the text flags and at least 4 for the text. From
    // here on a failure resets the options, and since the values are still in locals, none of them
    // is half applied.
    if (!reader.TextList(names) || reader.Left() < 8 || !reader.Dword(textFlags) || !reader.Text(text)) {
        ResetOptions();
        return E_INVALIDARG;
    }
    m_nFilterFlags = filterFlags;
    m_nClickMask = clickMask;
    m_nModifierMask = modifierMask;
    m_bSelectedApps = selectedApps ? TRUE : FALSE;
    m_arrAppNames = std::move(names);
    m_nTextFlags = textFlags;
    m_bstrWindowText = text;
    return S_OK;
}

void CTavexAnalysisMouse::ResetOptions()
{
    // The control filter has to be on for movement: with it off, ComputeTask skips events that
    // carry the move bit and no path would be measured.
    m_nFilterFlags = kFilterControls;
    // Keeps the kind of metric while dropping the chosen buttons: a mask with the move bit shrinks
    // to that bit, any other goes back to 1.
    m_nClickMask = (m_nClickMask & kMoveBit) ? kMoveBit : 1;
    m_nModifierMask = 0;
    CTavexAnalysisBase::ResetOptions();
    m_bstrWindowText.Empty();
    m_bstrMatchText.Empty();
    m_nTextFlags = 0;
}

STDMETHODIMP CTavexAnalysisMouse::Run(ITavexAnalysisResult** ppResult)
{
    if (!ppResult)
        return E_POINTER;
    // The text is prepared once per run, not per event. It stays empty when the flags don't ask
    // for a comparison of window texts.
    m_bstrMatchText.Empty();
    if (m_nTextFlags & kTextFieldBits) {
        CString match = m_bstrWindowText;
        if (!(m_nTextFlags & kTextExactBits))
            match.MakeLower();
        m_bstrMatchText = match;
    }
    CTavexAnalysisResult* result = nullptr;
    const HRESULT hr = RunFrame(&result);
    // Cleared before the result is checked, so a failed run leaves no match text behind either.
    m_bstrMatchText.Empty();
    if (FAILED(hr))
        return hr;
    return HandOut(result, ppResult);
}

bool CTavexAnalysisMouse::ComputeTask(ITavexTaskInfo* task, VARIANT* value)
{
    if (!value)
        return false;
    CComPtr<ITavexHostProject> project(Project());
    std::shared_ptr<const CStreamEvents> events;
    std::size_t first = 0;
    std::size_t last = 0;
    CTaskSegments& segments = RunStreams().Segments();
    switch (OpenTaskRange(RunStreams(), project, task, GUID_MouseEventStream, events, first, last, segments)) {
    case ETaskEvents::Ready:
        break;
    // A missing value is kept apart from 0, which means that the events were there but none passed
    // the filters.
    case ETaskEvents::Missing:
        return SetNumber(value, kAnalysisMissingValue);
    default:
        return false;
    }
    // Needs the recording opened by OpenTaskRange, and has to run before the loop, where HasAppTag
    // checks the events' tags.
    CollectAppTags(RunStreams().Recording());

    const bool movement = IsMovement();
    const DWORD clickMask = movement ? kMoveBit : m_nClickMask;
    const DWORD modifierMask = movement ? 0 : m_nModifierMask;

    double total = 0;
    Point previousPoint{0, 0};
    // False until a first point is known, and again after the path was interrupted; the next point
    // then adds no distance.
    bool hasPrevious = false;
    // The cached events in place, with the times read when they were cached.
    for (std::size_t i = first; i < last; ++i) {
        CComQIPtr<ITavexEventMouse> mouse(events->At(i));
        LONGLONG time = 0;
        if (!mouse || !events->TimeAt(i, time) || !segments.Contains(time))
            continue;
        int buttons = 0;
        if (FAILED(mouse->GetButtonFlags(&buttons)))
            continue;
        // Without the control filter, each event that lacks the move bit passes; with it, one bit
        // in common with the mask is enough.
        if (!(m_nFilterFlags & kFilterControls)) {
            if (static_cast<DWORD>(buttons) & kMoveBit)
                continue;
        } else if (!(static_cast<DWORD>(buttons) & clickMask)) {
            continue;
        }
        if (m_nFilterFlags & kFilterModifiers) {
            int modifiers = 0;
            if (FAILED(mouse->GetModifierFlags(&modifiers)) || !(static_cast<DWORD>(modifiers) & modifierMask))
                continue;
        }
        if (m_bSelectedApps) {
            int tag = 0;
            bool passes = false;
            if (SUCCEEDED(mouse->GetAppTag(&tag))) {
                passes = HasAppTag(tag);
                // An event in an application that was not selected ends the path, so the way
                // across it is not measured. After (0,0) and (3,4) the total is 5; after such an
                // event, (100,100) adds nothing and (103,104) adds another 5. If the tag can't be
                // read, the event is skipped but the previous point stays.
                if (!passes)
                    hasPrevious = false;
            }
            if (!passes)
                continue;
        }
        if (m_nFilterFlags & kFilterWindowText) {
            int which = 0;
            bool passes = false;
            if (SUCCEEDED(mouse->MatchText(m_bstrMatchText, &which, static_cast<int>(m_nTextFlags)))) {
                passes = (which & (0x1 | 0x2)) != 0;
                // Handled like the applications: a window whose text does not match ends the path,
                // while a failed comparison just skips the event.
                if (!passes)
                    hasPrevious = false;
            }
            if (!passes)
                continue;
        }
        // Moves add the straight distance from the previous accepted point, other events add 1, so
        // the total is in pixels or a count depending on the kind.
        if (static_cast<DWORD>(buttons) & kMoveBit) {
            int x = 0;
            int y = 0;
            if (FAILED(mouse->GetPoint(&x, &y)))
                continue;
            const Point point{Signed16(x), Signed16(y)};
            if (hasPrevious) {
                const double dx = point.x - previousPoint.x;
                const double dy = point.y - previousPoint.y;
                total += std::sqrt(dx * dx + dy * dy);
            }
            // Updated for accepted points alone, so a move whose position can't be read is bridged
            // by a straight line to the next one.
            previousPoint = point;
            hasPrevious = true;
        } else {
            total += 1;
        }
    }
    return SetNumber(value, total);
}
