// The Windows Media settings of a production, the process-wide Windows
// Media runtime, and the profile loaders: a program resource of type "PRX",
// a profile text, or the ".prx" file of a folder whose profile has a name.
// Profile bytes from files and resources are checked as UTF-16 text (even
// length, valid pairs) and passed with a terminating zero of their own.
// Tests: tests/test_wm_profiles.cpp.
#pragma once

#include <platform/wmf/Wmf.h>

#include <platform/win/CString.h>

#include <vector>

struct WMProfileSettings {
    CString m_strProfileName = u"Vellomar Studio Best Quality and File Size (Recommended)";
    int m_nValue2 = 0;
    BOOL m_bIndexMode = 1;
    BOOL m_bSearchGivenFolder = 1;
    DWORD m_nProfileResourceId = 0; // 16 bits used
    double m_dValue6 = 5.0;
    BOOL m_bUseProfileText = 0;
    CString m_strProfileText;
    CString m_strText9;
};

// True when the runtime's "WMCreateProfileManager" entry is known; a module
// loaded here without that entry is freed again.
bool LoadWMRuntime();
void UnloadWMRuntime();
bool IsWMRuntimeLoaded();

HRESULT LoadProfileFromResource(IWMProfile** profile, UINT resourceId);
HRESULT LoadProfileFromText(IWMProfile** profile, const CString& text);
// The Windows Media Encoder's default profile folder; fails when the
// encoder is not installed.
HRESULT GetEncoderProfileFolder(CString& folder);
// The bytes as profile text: false for an odd length or text that is not
// UTF-16; a byte-order mark is dropped. The result ends with a zero.
bool ProfileTextFromBytes(const BYTE* data, size_t size, std::vector<WCHAR>& text);
bool ProfileDataHasName(LPCWSTR data, const CString& name, IWMProfile** profile);
HRESULT FindProfileFile(const CString& name, BOOL searchGivenFolder, IWMProfile** profile, const CString& folder);

namespace tavex::media {
// The program's "PRX" resources by id (the program registers its own).
void RegisterProfileResource(UINT id, std::vector<BYTE> bytes);
} // namespace tavex::media
