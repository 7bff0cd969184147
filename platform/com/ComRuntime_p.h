// Shared by the runtime's files: its logging category and small registry
// readers.
#pragma once

#include <platform/com/Guid.h>
#include <platform/win/Registry.h>

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcComRuntime)

namespace tavex::com {

// "{XXXXXXXX-...}"
QString GuidText(REFGUID guid);
// A REG_SZ or REG_EXPAND_SZ value (the default value for a null name);
// false when it is missing or of another type.
bool QueryString(HKEY key, LPCWSTR valueName, QString* pText);
// The names of a key's sub-keys, in the registry's order.
QStringList SubKeyNames(HKEY key);

} // namespace tavex::com
