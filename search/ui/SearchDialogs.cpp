/*
 * Gives CQueryParamApp a callback that runs the CSearchApplications dialog on a working copy;
 * edited settings are copied back on IDOK, and after another result the working set has only its
 * recording id changed.
 */
#include <search/ui/SearchDialogs.h>

#include <search/ui/CSearchApplications.h>

namespace tavex::search::ui {

void InstallSearchDialogs()
{
    CQueryParamApp::SetSetupDialog([](CQueryParamApp& working, const GUID& recording, QWidget* parent) {
        CSearchApplications dialog(CWnd::FromHandle(parent));
        if (!CWnd::FromHandle(parent))
            dialog.SetParentWindow(reinterpret_cast<HWND>(parent));
        working.SetRecordingID(recording);
        dialog.SetParam(working);
        const INT_PTR result = dialog.DoModal();
        if (result == IDOK)
            working = dialog.GetParam();
        return static_cast<int>(result);
    });
}

} // namespace tavex::search::ui
