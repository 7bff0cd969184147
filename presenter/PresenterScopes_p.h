// Scopes the presenter's windows share: a flag held for a call, one batch
// of project changes, the wait cursor.
#pragma once

#include <project/ManagerProject.h>

#include <QApplication>
#include <QCursor>

namespace presenter_p {

// Set for the scope, cleared on every way out.
struct FlagGuard {
    explicit FlagGuard(bool& flag) : flag(flag) { flag = true; }
    ~FlagGuard() { flag = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;
    bool& flag;
};

// A project update closed on every way out, so listeners hear once.
struct UpdateBatch {
    explicit UpdateBatch(CManagerProject* project) : project(project) { project->BeginUpdate(); }
    ~UpdateBatch() { project->EndUpdate(); }
    UpdateBatch(const UpdateBatch&) = delete;
    UpdateBatch& operator=(const UpdateBatch&) = delete;
    CManagerProject* project;
};

struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace presenter_p
