// The record kinds' set-up dialogs run from their stream: the criteria go
// into the kind's criteria object, its dialog edits them, and OK takes them
// back.
#include <eventreaders/CTavexSearchableStream.h>
#include <eventreaders/EventKinds.h>
#include <eventreaders/ModuleState.h>
#include <eventreaders/SearchSetupDialogs.h>

#include <platform/win/ui/WindowHandles.h>

#include <new>

using namespace tavex::eventreaders;

namespace {

// The dialog edits its own copy of the parameters, and param is overwritten only on IDOK, so any
// other way out leaves the caller's object as it was. The extra arguments come last here so that
// the pack can be deduced, but go between language and parent in the dialog's constructor.
template <class Dialog, class Param, class... Extra>
int RunDialog(Param& param, LANGID language, HWND parent, Extra... extra)
{
    Dialog dialog(language, extra..., parent);
    dialog.m_param = param;
    const INT_PTR result = dialog.DoModal();
    if (result == IDOK)
        param = dialog.m_param;
    return static_cast<int>(result);
}

// Criteria are turned into a parameter object, edited, and written back only after IDOK. Any other
// result, a dialog that could not be shown included, gives S_FALSE with the criteria untouched.
template <class Param, class... Extra>
HRESULT EditWith(RecordCriteria& criteria, LANGID language, HWND parent, Extra... extra)
{
    Param param;
    param.FromStreamCriteria(criteria);
    if (param.RunSearchDialog(language, extra..., parent) != IDOK)
        return S_FALSE;
    param.ToStreamCriteria(criteria);
    return S_OK;
}

} // namespace

int CActiveAccSearchParam::RunSearchDialog(LANGID language, HWND parent)
{
    return RunDialog<CSearchActiveAcc>(*this, language, parent);
}

int CWebPageSearchParam::RunSearchDialog(LANGID language, HWND parent)
{
    return RunDialog<CSearchWebpage>(*this, language, parent);
}

int CTextSearchParam::RunSearchDialog(LANGID language, HWND parent)
{
    return RunDialog<CSearchText>(*this, language, parent);
}

// The stream is only borrowed: the dialog asks it for the names of its list rows, so it must
// outlive this call.
int CMouseSearchParam::RunSearchDialog(LANGID language, const CTavexSearchableStream* stream, HWND parent)
{
    return RunDialog<CSearchMouse>(*this, language, parent, stream);
}

int CKeybSearchParam::RunSearchDialog(LANGID language, const CTavexSearchableStream* stream, HWND parent)
{
    return RunDialog<CSearchKeyboard>(*this, language, parent, stream);
}

// Blocks until the dialog closes, then returns S_OK for accepted criteria and S_FALSE otherwise.
STDMETHODIMP CTavexSearchableStream::ShowSearchSetupDialog(ULONG localeID, VARIANT varWndParent)
{
    // The identifier itself is not used; asking for it only proves that the stream has a recording
    // that answers.
    GUID recording{};
    if (!m_recording || FAILED(m_recording->GetRecordingUUID(&recording)))
        return E_FAIL;
    // The window comes as a number of the in-process table, never an address.
    HWND parent = tavex::win::WindowFromVariant(varWndParent);
    const LANGID language = LanguageOfLocale(localeID);
    try {
        // The whole mask is compared, so a stream whose mask is not exactly one of these five
        // values gets E_INVALIDARG.
        switch (m_kindMask) {
        case kMaskKeystrokes:
            return EditWith<CKeybSearchParam>(m_criteria, language, parent,
                                              static_cast<const CTavexSearchableStream*>(this));
        case kMaskMouse:
            return EditWith<CMouseSearchParam>(m_criteria, language, parent,
                                               static_cast<const CTavexSearchableStream*>(this));
        case kMaskWebPage:
            return EditWith<CWebPageSearchParam>(m_criteria, language, parent);
        case kMaskScreenText:
            return EditWith<CTextSearchParam>(m_criteria, language, parent);
        case kMaskWindowEvents:
            return EditWith<CActiveAccSearchParam>(m_criteria, language, parent);
        default:
            return E_INVALIDARG;
        }
    } catch (const std::bad_alloc&) {
        // A COM method reports failure by HRESULT, so the exception is turned into one here.
        return E_OUTOFMEMORY;
    }
}
