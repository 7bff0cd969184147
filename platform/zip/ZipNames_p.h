// Entry names as archives carry them, and the names that must never reach
// outside the target folder.
#pragma once

#include <QString>

namespace tavex::zip {

// Both separators as '/'.
QString NormalisedEntryName(const QString& stored);
// Absolute names, drive letters and ".." parts; the name is normalised.
bool IsUnsafeEntryName(const QString& normalised);
// Stored form: backslashes.
QString StoredEntryName(const QString& relative);

} // namespace tavex::zip
