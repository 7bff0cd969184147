// What the chat reader library keeps for the whole process: the module
// locks of living streams, factories and LockServer calls that
// DllCanUnloadNow reads, and the loading of its own texts in a language.
#pragma once

#include <eventreaders/ModuleState.h>

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcChatReader)

namespace tavex::chatreader {

// The chat library's own count.
tavex::eventreaders::CModuleLocks& ChatModuleLocks();

// Its texts are its own string table's: the same ids mean other texts in
// the other reader library, whose loading it shares.
using tavex::eventreaders::LanguageOfLocale;
using tavex::eventreaders::LoadLocalizedBSTR;

} // namespace tavex::chatreader
