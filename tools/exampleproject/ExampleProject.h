// The example project a fresh installation opens: three recordings of one
// study (screen with sound, camera, every capture kind, tasks, markers and
// survey answers), packed as the recorder packs them and brought in through
// the program's own import into a new project, with a highlight storyboard
// (a title clip, then the first recording) and a Time On Task graph of the
// study, which the program then saves.
// Its study configuration is written beside it, and both paths are recorded
// in the machine store where the program looks for them.
#pragma once

#include <QString>

namespace tavex::exampleproject {

struct ExampleProject {
    QString projectFile; // <base>/Example Project/Example Project.tpr
    QString studyFile;   // <base>/Example Study.xml
};

// Makes the example below `base` (which must exist); an earlier example
// there is replaced. False with a reason when anything fails.
bool MakeExampleProject(const QString& base, ExampleProject& made, QString& error);

// Records both paths as "ExampleProjectPath" and "ExampleStudyPath" in the
// machine store (TAVEX_MACHINE_REGISTRY or the program's own).
bool RegisterExampleProject(const ExampleProject& made, QString& error);

} // namespace tavex::exampleproject
