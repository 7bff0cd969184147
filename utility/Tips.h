// One-time tips: informational messages the user may switch off one by one
// or all at once, kept in the tips section of the program's profile
// ("Message #<n>" = 0 switches tip n off, "All Tips Disabled" all of them).
// The same call shows some errors in tip form; those always show, with the
// error icon and no check box.
//
// The tip dialog belongs to the in-house controls, which register a factory
// for it; until one is registered no tip can be shown.
// Tests: tests/test_tips.cpp.
#pragma once

#include <interfaces/TipDialog.h>

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <functional>
#include <memory>

class QWidget;

struct TipRequest {
    CString text;        // the body, may be HTML ("<html>...")
    BYTE alwaysShow = 0; // shown even with tips off, as an error
    QWidget* parent = nullptr;
    UINT captionId = 0;   // string-table caption; 0 for the dialog's own
    DWORD noCheckBox = 0; // an ordinary tip without the show-again box
};

using TipDialogFactory = std::function<std::unique_ptr<ITipDialog>(QWidget* parent, UINT captionId)>;
// Null removes the factory.
void SetTipDialogFactory(TipDialogFactory factory);

// The icon of error tips (the system's error icon) and the tip bitmaps.
constexpr UINT IDI_TIP_ERROR = 32513;
constexpr UINT IDB_TIP_BITMAP = 10002;
constexpr UINT IDB_TIP_IMAGE = 10000;
constexpr UINT IDB_TIP_SECOND_BITMAP = 10001;

// "1.0\Tavex Manager\Settings\Tips"
CString GetTipsSection();
void ShowTipMessage(UINT number, TipRequest request);
// 0 all tips off; 2 the section holds a value (some tip was switched off);
// 1 otherwise.
int AreTipsEnabled();
void DisableAllTips();
// Every tip shows again and the switch-off of all tips is gone.
void ResetTips();
