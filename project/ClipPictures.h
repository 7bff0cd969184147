// Where the picture of a title clip or graph lies: the project's images
// folder and the file name the clip stores. The name comes from files the
// user may have been given, so only its last part is taken and a name that
// would step out of the folder gives no path.
#pragma once

#include <platform/win/CString.h>

namespace tavex::project {

// Empty without a project folder or for an unusable name.
CString PicturePathOf(const CString& storedName);

} // namespace tavex::project
