/*
 * Reduces a stored picture name to its file name and joins it to the open project's images folder.
 */
#include <project/ClipPictures.h>

#include <project/ManagerProject.h>

#include <utility/PathUtils.h>

#include <algorithm>

namespace tavex::project {

CString PicturePathOf(const CString& storedName)
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    if (storedName.IsEmpty() || !project)
        return {};
    // ReverseFind gives -1 when nothing is found, so a bare name is kept whole; "a\b/c.png" gives
    // "c.png".
    CString name = storedName.Mid(std::max(storedName.ReverseFind(u'\\'), storedName.ReverseFind(u'/')) + 1);
    if (name.IsEmpty() || name == u"." || name == u"..")
        return {};
    const CString folder = project->GetImagesFolder();
    if (folder.IsEmpty())
        return {};
    CString path = folder;
    AppendPath(path, name);
    return path;
}

} // namespace tavex::project
