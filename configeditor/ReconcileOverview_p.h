// The overview window of CReconcileDlg, private to this folder.
#pragma once

#include <platform/win/WinTypes.h>

class CDialog;
class CReconcileDlg;

// Shows the overview; window is set while it shows.
INT_PTR RunOverviewWindow(CReconcileDlg& owner, CDialog*& window);
