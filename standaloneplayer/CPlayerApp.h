// TavexPlay's application: the option record and start-up (parse, frame,
// the file of the command line, centring, showing and placement).
// Tests: tests/CPlayerFrameTest.cpp.
#pragma once

#include <standaloneplayer/CMainFrame.h>
#include <standaloneplayer/CPlayerConfig.h>

#include <memory>

class CPlayerApp
{
public:
    CPlayerConfig m_config;
    std::unique_ptr<CMainFrame> m_pMainWnd;

    // The arguments after the program's name. FALSE ends the program.
    BOOL InitInstance(const QStringList& arguments);
    // The work area the placement reads (the primary screen's available area).
    static RECT WorkArea();
};
