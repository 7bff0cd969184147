// The shell's path compaction: a path too wide for a label keeps its start
// and its last part with "..." between them, so the folder a user is about
// to write to stays recognisable in a narrow box.
// Tests: tests/test_path_compact.cpp.
#pragma once

#include <platform/win/CString.h>

class QFontMetrics;

// path as it fits in width pixels of metrics' font: unchanged when it fits;
// else the start of the folder part, "...", and the separator with the last
// part ("C:\Users\a\...\Name\"); when even "..." and the last part are too
// wide, the start of the last part and "...".
CString PathCompactPath(const QFontMetrics& metrics, const CString& path, int width);
