// The user-defined fields of a recording (section "SorvaneUserDefConfig"):
// up to 100 name and text pairs, each with two flag sets. At the interface
// a flag set uses only the top four bits (0xF0000000); the first is kept in
// bits 12-15 of the stored word, the second in its top four bits.
// Tests: tests/SessMetaConfigTest.cpp.
#pragma once

#include <config/QVXSorvaneConfigBase.h>

#include <platform/win/Archive.h>
#include <platform/win/Collections.h>

inline constexpr int kMaxUserFields = 100;
// Second flag set of the "Description" field: ask for the recording's
// details when a recording stops.
inline constexpr DWORD kUserFieldPromptOnStop = 0x10000000;

class QVXSorvaSessMetaConfig : public QVXSorvaneConfigBase
{
public:
    QVXSorvaSessMetaConfig() = default;

    int GetFieldCount() const { return static_cast<int>(m_names.GetSize()); }
    // 0, or 1 (nothing changed) for flags outside the top four bits or an
    // index of 100 or more; a higher index grows the list with empty fields.
    // A negative index throws CInvalidArgException*.
    int SetField(int index, LPCWSTR name, LPCWSTR text, DWORD firstFlags, DWORD secondFlags);
    // 0, or 1 (outputs unchanged) beyond the last field; a negative index
    // throws CInvalidArgException*.
    int GetField(int index, CString& name, CString& text, DWORD* firstFlags = nullptr,
                 DWORD* secondFlags = nullptr) const;

    int ReadSection(QVXXmlString& doc, BOOL clear);
    int WriteSection(QVXXmlString& doc);

private:
    CStringArray m_names;
    CStringArray m_texts;
    CArray<DWORD, DWORD> m_flags;
};
