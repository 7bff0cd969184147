/*
 * Reports time values for one of five sub-kinds: tasks, web pages, windows, applications or
 * inputs. The sub-kind steers nearly everything here: the name and description shown, the dialog
 * opened, which options are taken back from it and whether the analysis counts as configured.
 * Options reach the members either through the dialog or through a saved blob, and SaveOptions and
 * LoadOptions have to agree on the blob's layout. Run prepares the window text for matching and
 * leaves the run itself to the base class's RunFrame.
 */
#include <analysis/CTavexAnalysisTime.h>

#include <analysis/AnalysisOptionsDialogs.h>
#include <analysis/AnalysisText_p.h>
#include <analysis/CTavexAnalysisResult.h>
#include <analysis/CTavexAnalysisToolBase.h>
#include <analysis/OptionBlob_p.h>

#include <resources/manager/analysis_ids.h>

using namespace tavex::analysis;

namespace {

// Blobs of this version lack the unit field; LoadOptions still accepts them.
constexpr DWORD kVersionWithoutUnit = 0x10000;
constexpr DWORD kVersion = 0x10001;

} // namespace

CTavexAnalysisTime::CTavexAnalysisTime(CTavexAnalysisToolBase* tool, int subKind)
    : CTavexAnalysisBase(tool), m_nSubKind(subKind)
{
}

STDMETHODIMP CTavexAnalysisTime::GetName(ULONG localeID, BSTR* pName)
{
    // Indexed by sub-kind, so the order must follow the numbering used in the switches below.
    static const UINT kNames[] = {IDS_TIME_NAME_TASK, IDS_TIME_NAME_WEB_PAGES, IDS_TIME_NAME_WINDOWS,
                                  IDS_TIME_NAME_APPLICATIONS, IDS_TIME_NAME_INPUTS};
    if (m_nSubKind < 0 || m_nSubKind > 4) {
        if (pName)
            *pName = nullptr;
        return E_FAIL;
    }
    return LoadTextToBSTR(kNames[m_nSubKind], localeID, pName);
}

STDMETHODIMP CTavexAnalysisTime::GetDescription(ULONG localeID, BSTR* pDescription)
{
    CString text;
    switch (m_nSubKind) {
    case 0:
        text = LoadText(IDS_TIME_NAME_TASK, localeID);
        break;
    case 1:
        text = LoadText(m_arrWebPages.empty() ? IDS_TIME_SELECT_WEB_PAGES : IDS_TIME_SELECTED_WEB_PAGES, localeID);
        break;
    case 2:
        // The loaded text serves as a format string and has to take exactly one string argument,
        // the window text.
        if (m_bstrWindowText.IsEmpty())
            text = LoadText(IDS_TIME_SELECT_WINDOW, localeID);
        else
            text.Format(LoadText(IDS_TIME_WINDOWS_WITH_TEXT, localeID).GetString(), m_bstrWindowText.GetString());
        break;
    case 3:
        text =
            LoadText(m_arrAppNames.empty() ? IDS_TIME_SELECT_APPLICATIONS : IDS_TIME_SELECTED_APPLICATIONS, localeID);
        break;
    case 4:
        // With neither flag set the description falls through to the clicks text.
        if ((m_nInputFlags & kInputClicks) && (m_nInputFlags & kInputKeystrokes))
            text = LoadText(IDS_TIME_CLICKS_OR_KEYSTROKES, localeID);
        else if (m_nInputFlags & kInputKeystrokes)
            text = LoadText(IDS_TIME_KEYSTROKES, localeID);
        else
            text = LoadText(IDS_TIME_CLICKS, localeID);
        break;
    default:
        if (pDescription)
            *pDescription = nullptr;
        return E_FAIL;
    }
    return CopyToBSTR(text, pDescription);
}

STDMETHODIMP CTavexAnalysisTime::EditOptions(ULONG localeID, VARIANT varParent)
{
    CAnalysisOptionsRequest request;
    request.localeID = localeID;
    request.parentWindow = ParentWindowOf(varParent);
    request.project = Project();
    request.unit = m_nUnit;
    switch (m_nSubKind) {
    case 0:
        // Tasks have no dialog, so the answer is the same as after Cancel and no option changes.
        return S_FALSE;
    case 1:
        request.dialog = EAnalysisOptionsDialog::TimeApplicationsOrPages;
        request.mode = 1;
        request.names = m_arrWebPages;
        break;
    case 2:
        request.dialog = EAnalysisOptionsDialog::TimeWindows;
        request.textFlags = m_nTextFlags;
        request.text = m_bstrWindowText;
        break;
    case 3:
        request.dialog = EAnalysisOptionsDialog::TimeApplicationsOrPages;
        request.mode = 0;
        request.names = m_arrAppNames;
        break;
    case 4:
        request.dialog = EAnalysisOptionsDialog::MaxTimeBetweenInputs;
        request.inputFlags = m_nInputFlags;
        break;
    default:
        return E_FAIL;
    }
    const HRESULT hr = RunOptionsDialog(request);
    // Members are written only after S_OK; until then the edits live in the request alone.
    if (hr != S_OK)
        return hr;
    m_nUnit = request.unit;
    switch (m_nSubKind) {
    case 1:
        m_arrWebPages = request.names;
        break;
    case 2:
        m_nTextFlags = request.textFlags;
        m_bstrWindowText = request.text;
        break;
    case 3:
        m_arrAppNames = request.names;
        break;
    // Only sub-kind 4 gets here, since 0 and unknown values have already returned above.
    default:
        m_nInputFlags = request.inputFlags;
        break;
    }
    return S_OK;
}

bool CTavexAnalysisTime::GetUnits(ULONG localeID, BSTR* pUnits)
{
    UINT id = 0;
    switch (m_nUnit) {
    case 0:
        id = IDS_UNITS_SECONDS;
        break;
    case 1:
        id = IDS_UNITS_MINUTES;
        break;
    case 2:
        id = IDS_UNITS_HOURS;
        break;
    default:
        // An unknown unit gives an empty text and still counts as success if the copy succeeds.
        return SUCCEEDED(CopyToBSTR(CString(), pUnits));
    }
    return SUCCEEDED(LoadTextToBSTR(id, localeID, pUnits));
}

HRESULT CTavexAnalysisTime::SaveOptions(COptionWriter& writer)
{
    // The order is the format: LoadOptions reads the fields back in this sequence, so a new or
    // moved field needs a new version number.
    writer.Dword(kVersion);
    writer.Dword(static_cast<DWORD>(m_nSubKind));
    writer.Dword(static_cast<DWORD>(m_nUnit));
    writer.Dword(static_cast<DWORD>(m_nTextFlags));
    writer.Dword(static_cast<DWORD>(m_nInputFlags));
    writer.TextList(m_arrAppNames);
    writer.TextList(m_arrWebPages);
    writer.Text(m_bstrWindowText);
    return S_OK;
}

HRESULT CTavexAnalysisTime::LoadOptions(const BYTE* data, UINT size, DWORD version)
{
    // An unknown version is refused before anything is touched, whereas a damaged blob of a known
    // version resets the options.
    if (version != kVersion && version != kVersionWithoutUnit)
        return E_FAIL;
    const bool withUnit = version == kVersion;
    if (!data || size < (withUnit ? 20u : 16u)) {
        ResetOptions();
        return E_INVALIDARG;
    }
    COptionReader reader(data, size);
    int subKind = 0;
    // A blob without a unit leaves the current one in place.
    int unit = m_nUnit;
    int textFlags = 0;
    int inputFlags = 0;
    std::vector<CString> apps;
    std::vector<CString> pages;
    CString title;
    // The size check above already covers these fixed numbers, so only the variable-length reads
    // below are tested.
    reader.Int(subKind);
    if (withUnit)
        reader.Int(unit);
    reader.Int(textFlags);
    reader.Int(inputFlags);
    if (!reader.TextList(apps) || !reader.TextList(pages) || !reader.Text(title)) {
        ResetOptions();
        return E_INVALIDARG;
    }
    // Everything is parsed into locals first, so a blob that breaks off midway never leaves a mix
    // of old and new options.
    m_nSubKind = subKind;
    m_nUnit = unit;
    m_nTextFlags = textFlags;
    m_nInputFlags = inputFlags;
    m_arrAppNames = std::move(apps);
    m_arrWebPages = std::move(pages);
    m_bstrWindowText = title;
    return S_OK;
}

void CTavexAnalysisTime::ResetOptions()
{
    CTavexAnalysisBase::ResetOptions();
    m_arrWebPages.clear();
    m_bstrMatchText.Empty();
    m_bstrWindowText.Empty();
    // Sub-kind 0 needs no selection, so IsConfigured answers true after a reset.
    m_nSubKind = 0;
    m_nTextFlags = 0;
}

bool CTavexAnalysisTime::IsConfigured()
{
    switch (m_nSubKind) {
    case 0:
    case 4:
        return true;
    case 1:
        return !m_arrWebPages.empty();
    case 2:
        return !m_bstrWindowText.IsEmpty();
    case 3:
        return !m_arrAppNames.empty();
    default:
        return false;
    }
}

STDMETHODIMP CTavexAnalysisTime::Run(ITavexAnalysisResult** ppResult)
{
    if (!ppResult)
        return E_POINTER;
    m_bstrMatchText.Empty();
    if (m_nSubKind == 2) {
        CString match = m_bstrWindowText;
        // The text is lowered only when both low flag bits are clear: with flags 0 "Inbox" becomes
        // "inbox", with 1, 2 or 3 it stays as typed. The copy keeps m_bstrWindowText as the user
        // entered it, for the description and for saving.
        if (!(m_nTextFlags & 0x3))
            match.MakeLower();
        m_bstrMatchText = match;
    }
    CTavexAnalysisResult* result = nullptr;
    const HRESULT hr = RunFrame(&result);
    // The match text lasts only for the run, so it is emptied before the result is checked and a
    // failed run clears it too.
    m_bstrMatchText.Empty();
    if (FAILED(hr))
        return hr;
    return HandOut(result, ppResult);
}
