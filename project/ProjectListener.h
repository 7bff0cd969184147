// The two mix-ins of views that show project content: IProjectListener
// receives every change record of the project document, ICurrentSession keeps
// only the identity of the recording a view follows and finds it through the
// project when asked, so a recording that left the project is simply not
// found. Tests: tests/test_change_notification.cpp.
#pragma once

#include <project/ProjectChangeInfo.h>

#include <platform/com/Guid.h>
#include <platform/win/WinTypes.h>

#include <memory>

class QVXSorvaSession;

class IProjectListener
{
public:
    // Frames pass TRUE so that they hear of a change before the views inside
    // them. Construction does not register the listener.
    explicit IProjectListener(BOOL notifyFirst = FALSE) : notifyFirst(notifyFirst) {}
    // Unregisters the listener from the project document, when one exists.
    virtual ~IProjectListener();
    IProjectListener(const IProjectListener&) = delete;
    IProjectListener& operator=(const IProjectListener&) = delete;

    virtual BOOL OnProjectChanged(ProjectChangeInfo info);

    BOOL notifyFirst;
};

class ICurrentSession
{
public:
    ICurrentSession() = default;
    virtual ~ICurrentSession() = default;

    // Byte for byte; the zero GUID is the "no recording" identity.
    virtual bool IsCurrentSession(const GUID& guid) const;
    virtual void SetSessionGuid(const GUID& guid);
    // Empty when no study of the project holds a recording with the identity.
    virtual std::shared_ptr<QVXSorvaSession> GetCurrentSession() const;

    const GUID& GetSessionGuid() const { return m_sessionGuid; }

protected:
    GUID m_sessionGuid = GUID_NULL;
};
