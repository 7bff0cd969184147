// The diagnostics report of the Support dialog, piece by piece: the system,
// the program's files, its registry settings and the installed filters.
// What this machine does not have (Windows' own files and keys) gives the
// report's texts for a missing piece, or no line. Tests: tests/test_support_dlg.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/Registry.h>

#include <QDateTime>

#include <vector>

struct SupportInfo {
    CString name;
    CString version;
    int sections = 0x17; // 1 system, 2 files, 4 registry, 16 filters
    CString settingsSection;
    std::vector<CString> extraSubKeys;
};

namespace tavex::shell::support {

// "kind.handler", the handler as a number of at least four digits when it
// is 256 or less; then name, description and driver for video and audio
// compressors ("<Can't Load>" as the description of one that does not open).
CString CodecLine(DWORD kind, DWORD handler, const CString& name, const CString& description, const CString& driver,
                  bool opened);
// The prefix with a backslash, the name, the version when known, the size
// and the local last-write time ("6/15/2007 3:04 PM").
CString FileLine(const CString& prefix, const CString& name, const CString& version, quint64 size,
                 const QDateTime& lastWrite);
// A value's text: REG_SZ as text, REG_DWORD "%#x (%d)", anything else "Bad Data Type".
CString RegistryValueText(DWORD type, const BYTE* data, DWORD bytes);
// The values of the key, one line each with the prefix; nothing when it does not open.
void AppendRegistryValues(CString& text, HKEY root, const CString& path, const CString& prefix);
// "Display Colors: " text for bits per pixel.
CString DisplayColorsText(int bits);
// The line of "iexplore.exe" from the machine's application paths.
CString BrowserLine();

} // namespace tavex::shell::support

// The filters of the media runtime's filter category with their server path.
void AppendDirectShowFilters(CString& text);
