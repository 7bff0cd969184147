#include <analysis/AnalysisOptionsDialogs.h>

#include <platform/win/MessageBox.h>

#include <utility>

namespace {

AnalysisOptionsDialogHandler& Handler()
{
    static AnalysisOptionsDialogHandler handler;
    return handler;
}

} // namespace

void SetAnalysisOptionsDialogHandler(AnalysisOptionsDialogHandler handler)
{
    Handler() = std::move(handler);
}

namespace tavex::analysis {

LONGLONG ParentWindowOf(const VARIANT& parent)
{
    if (parent.vt == VT_I4)
        return parent.lVal;
    if (parent.vt == VT_I8)
        return parent.llVal;
    return 0;
}

HRESULT RunOptionsDialog(CAnalysisOptionsRequest& request)
{
    if (!Handler())
        return E_NOTIMPL;
    const INT_PTR answer = Handler()(request);
    if (answer == IDOK)
        return S_OK;
    if (answer == IDCANCEL)
        return S_FALSE;
    return E_FAIL;
}

} // namespace tavex::analysis
