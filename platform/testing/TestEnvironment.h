// What every test program shares: the per-test home folder and the paths of
// the source and build trees.
#pragma once

#include <QString>

namespace tavex::testing {

// The fresh folder that TAVEX_HOME names for the running test.
QString Home();
// Root of the source tree (TAVEX_SOURCE_DIR, set by CTest).
QString SourceDir();
// Root of the build tree (TAVEX_BUILD_DIR, set by CTest).
QString BuildDir();

} // namespace tavex::testing
