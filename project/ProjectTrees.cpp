/*
 * Keeps one shared set of project trees and hands out its active tree only while the main window
 * exists.
 */
#include <interfaces/ProjectTrees.h>

#include <interfaces/HostServices.h>

ProjectTrees& GetProjectTrees()
{
    static ProjectTrees trees;
    return trees;
}

IProjectTreeView* GetActiveProjectTree()
{
    const IProjectShell* shell = GetProjectHost().shell;
    if (!shell || !shell->MainWindowExists())
        return nullptr;
    return GetProjectTrees().active;
}
