// The chat reader library's identities: its type library, AppID, the one
// reader class and the stream identifier of chat messages. The interfaces
// are those of the readers' shared contract.
#pragma once

#include <interfaces/TavexEventReaderLib.h>

inline constexpr GUID LIBID_EventReaderLib = tavex::com::GuidLiteral("{F548C6C0-745B-4039-9E72-D734F249A6EA}");
inline constexpr GUID AppID_EventReader = tavex::com::GuidLiteral("{ECB9FB7E-A045-457A-B712-F09FA496DBE8}");
inline constexpr GUID GUID_ChatEventStream = tavex::com::GuidLiteral("{A988A618-13A5-4CFB-B70A-BAF545236A01}");

namespace tavex::chatreader {

// The chat kind in the shared event kind mask.
constexpr DWORD kMaskChat = 0x8000;

} // namespace tavex::chatreader
