// Where this system keeps its state on disk. TAVEX_HOME relocates every
// per-user folder, so portable runs never touch the real home folder; the
// machine store (the components' registration) stays beside the program
// unless TAVEX_MACHINE_REGISTRY names another, as every test does.
// Tests: tests/test_registry.cpp (AppFolders*).
#pragma once

#include <QString>

namespace tavex {

// The per-user registry store: $TAVEX_HOME/config/Plindorex/Tavex/registry.json,
// else $XDG_CONFIG_HOME (~/.config)/Plindorex/Tavex/registry.json.
QString UserRegistryPath();
// The machine store (HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT):
// $TAVEX_MACHINE_REGISTRY, else beside the installed program
// (<prefix>/share/tavex/ when it sits in a bin folder).
QString MachineRegistryPath();
// Per-user application data ("AppData"): $TAVEX_HOME/data, else $XDG_DATA_HOME (~/.local/share).
QString AppDataFolder();
// The user's documents: $TAVEX_HOME/documents, else the desktop's documents folder.
QString DocumentsFolder();
// The user's pictures: "pictures" under TAVEX_HOME, else the desktop's.
QString PicturesFolder();
// Temporary files: $TAVEX_HOME/temp, else the system's; created when missing.
QString TempFolder();
// The folder of the running executable.
QString ProgramFolder();

} // namespace tavex
