// The window of an in-place editor: a Qt control whose loss of the focus
// ends its edit (a menu or another window coming up does not).
#pragma once

#include <configeditor/DefinitionLists.h>

#include <QFocusEvent>

template <typename Control> class CInPlaceWindow : public Control
{
public:
    CInPlaceWindow(CInPlaceEditorBase* owner, QWidget* parent) : Control(parent), m_owner(owner) {}
    // The edit has ended: later focus changes are no longer its own.
    void Forget() { m_owner = nullptr; }

protected:
    void focusOutEvent(QFocusEvent* event) override
    {
        Control::focusOutEvent(event);
        if (m_owner && event->reason() == Qt::MouseFocusReason)
            m_owner->LostToClick();
        if (m_owner && event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
            m_owner->OnFocusOut();
    }
    CInPlaceEditorBase* m_owner;
};
