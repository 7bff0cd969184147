// The tip dialog as the one-time tips ask for it (utility/Tips.h); the
// controls implement it and register a factory.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

// What ShowTipMessage asks of the tip dialog.
class ITipDialog
{
public:
    virtual ~ITipDialog() = default;
    // The title is the string-table text of the number.
    virtual void SetTip(UINT number, const CString& text) = 0;
    virtual void SetTextIcon(UINT iconId) = 0;
    virtual void HideShowAgain(BOOL hide) = 0;
    virtual void SetTextImages(UINT bitmapId, UINT imageId, UINT secondBitmapId, int first, int second) = 0;
    virtual void SetShowAgain(BOOL state) = 0;
    virtual INT_PTR DoModal() = 0;
    // Taken from the box only when the dialog was closed with Close.
    virtual BOOL GetShowAgain() const = 0;
};
