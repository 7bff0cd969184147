// The zip library's start and end for a program: start answers 1 when the
// library can be used (0 makes the program stop). Tests may make it fail.
// Tests: tests/test_zip_startup.cpp.
#pragma once

namespace tavex::zip {

int InitializeZipLibrary();
void ShutdownZipLibrary();
bool IsZipLibraryInitialized();
// The next starts answer 0 while set.
void SetZipStartupFailureForTesting(bool fail);

} // namespace tavex::zip
