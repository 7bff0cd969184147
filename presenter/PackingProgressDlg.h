// The packing progress window: the progress-with-cancel dialog on template
// 266 (a bar, a status line and Cancel, which asks before it sets the
// cancel flag the packing reads between steps), opened modeless. Tests:
// tests/test_make_exe_package.cpp.
#pragma once

#include <presenter/ProgressDlg.h>

#include <memory>

// Created, titled and initialised; null when the window could not be made.
// A window of its own, owned by `owner` (the modal wizard) when given: on a
// desktop an unowned one opens beneath the wizard's windows and, the wizard
// being modal, its Cancel takes no clicks.
std::unique_ptr<CProgressCancelDlg> CreatePackingProgressDlg(const CString& title, QWidget* owner = nullptr);
