// How the study details sheet edits its study: set up in the configuration
// editor, a study of the open project (recorded types fixed), or only shown.
#pragma once

enum class StudyDetailsMode : int { Setup = 0, ProjectStudy = 1, ViewOnly = 2 };
