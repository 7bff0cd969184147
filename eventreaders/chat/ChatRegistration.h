// Registration of the chat reader library: its AppID and type library, then
// its one class with the readers' category. Tests: chat/tests/test_chat_module.cpp.
#pragma once

#include <platform/com/Unknown.h>

#include <QString>

namespace tavex::chatreader {

// The registration scripts, by resource number: 101 the AppID, 102 the class.
LPCOLESTR RegistrationScript(UINT id);

// modulePath: the library's own file, named in the class's InprocServer32.
HRESULT RegisterChatServer(const QString& modulePath);
HRESULT UnregisterChatServer();

} // namespace tavex::chatreader
