// The player's option record, filled from the command line, and the initial
// placement of the frame that its position and size options ask for.
// Tests: tests/CPlayerConfigTest.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <QStringList>

#include <optional>

class CPlayerConfig
{
public:
    virtual ~CPlayerConfig() = default;

    int m_nPosX = -1;
    int m_nPosY = -1;
    BOOL m_bPosPercent = FALSE;
    BOOL m_bExitAtEnd = FALSE;
    BOOL m_bMaximized = FALSE;
    BOOL m_bFullScreen = FALSE;
    BOOL m_bShowTitle = TRUE;
    BOOL m_bShowMenu = TRUE;
    BOOL m_bShowToolBar = TRUE;
    BOOL m_bShowStatusBar = TRUE;
    BOOL m_bRepeat = FALSE;
    BOOL m_bAlwaysOnTop = FALSE;
    BOOL m_bDragMove = TRUE;
    BOOL m_bAutoPlay = TRUE;
    BOOL m_bStayOnLastFrame = FALSE;
    COLORREF m_crBackground = 0;
    BOOL m_bDeleteFile = FALSE;
    int m_nWidth = -1;
    int m_nHeight = -1;
    BOOL m_bSizePercent = FALSE;
    CString m_strFile;

    // The arguments after the program's name, as the run time split them.
    // FALSE when an unknown option, an extra word or a bad file argument was
    // met; the caller ignores it. A last word that does not end in ".avi"
    // shows message 57668.
    BOOL ParsePlayerCommandLine(const QStringList& arguments);

    // The movie flags the view hands to the movie window.
    DWORD MovieFlags() const;

    // Where the frame goes before it is shown (step 7 of start-up), from the
    // work area and the frame's current outer rectangle; nothing when the
    // frame stays where it is.
    std::optional<RECT> Placement(const RECT& workArea, const RECT& frame) const;

private:
    void ReadPair(const QString& text, int& first, int& second, BOOL& percent);
    void ReadColour(const QString& text);
};
