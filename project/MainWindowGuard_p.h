// The main window's disable guard of the whole-project operations: one
// process-wide count, so nested operations disable it once and the last
// one re-enables it and gives the focus back.
#pragma once

class CMainWindowDisabler
{
public:
    CMainWindowDisabler();
    ~CMainWindowDisabler();
    CMainWindowDisabler(const CMainWindowDisabler&) = delete;
    CMainWindowDisabler& operator=(const CMainWindowDisabler&) = delete;
};
