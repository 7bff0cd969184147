// The transition record of a storyboard gap: one enabled flag, stored as one
// byte (0 or 1) whatever schema is given. Tests: tests/test_storyboards.cpp.
#pragma once

#include <platform/win/Archive.h>

class CMovieTransition
{
public:
    CMovieTransition() = default;

    void Serialize(CArchive& ar, DWORD /*schema*/)
    {
        if (ar.IsStoring()) {
            ar << static_cast<BYTE>(m_enabled ? 1 : 0);
        } else {
            BYTE value = 0;
            ar >> value;
            m_enabled = value != 0;
        }
    }

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

private:
    bool m_enabled = false;
};
