// How the File Source reads a media name: a file path or URL, or a stream
// inside a compound recording file as "qvxrec4://" container "!" stream
// (older scheme "qvxrec://"), or container "!" stream ".qvxrec4".
// Tests: tests/test_file_source.cpp.
#pragma once

#include <platform/win/CString.h>

namespace tavex::filters {

struct SourceNameParts {
    CString container; // a path or URL
    CString stream;    // empty: the container itself is read
    CString extension; // of the stream, else of the container; decides the kind
};

// A ".qvxrec4" ending is cut; a leading recording scheme (any case) is cut
// from the name as passed, so a name with both keeps the ending. Other
// schemes stay: URLs are opened as they are. The stream is what follows the
// last "!".
SourceNameParts SplitSourceName(const CString& name);

} // namespace tavex::filters
