// The clickable area of an overlay in a produced movie: what a click does and
// whether the movie pauses when the overlay ends. The movie writer reads the
// fields in place. Tests: tests/test_hotspot.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/ReferenceTime.h>

class QVXXmlString;

// The address a new hotspot opens; the user changes it per overlay.
extern const WCHAR kDefaultHotspotURL[];

class CHotspotInfo
{
public:
    enum Actions { ActionNone = 0, ActionGotoTime = 1, ActionOpenURL = 2, ActionGotoBookmark = 3 };

    CHotspotInfo();
    virtual ~CHotspotInfo();

    void WriteXml(QVXXmlString& doc) const;
    // Searches "Hotspot_Info" from the start of text; absent changes nothing.
    void ReadXml(QVXXmlString& text);
    // Opens an element of that name when the name is not empty.
    void WriteTypedXml(QVXXmlString& doc, LPCWSTR elementName) const;

    CString JumpURL;
    REFERENCE_TIME GotoTime = 0;
    int Action = ActionNone;
    int BookmarkUniqueID = 0;
    REFERENCE_TIME BookmarkTime = 0;
    int OpenURLInNewWindow = 0;
    int PauseAtEnd = 1;
};
