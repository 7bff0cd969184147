// What the session brings in: recording packages as the recorder packs
// them (screen with sound, camera, every capture kind, markers, tasks and
// survey answers), and what the generator put in each.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tavex::e2e {

struct GeneratedRecording {
    QString package;      // the ".rdg"
    QString participant;  // the user field the tree shows
    int captureFiles = 0; // capture files of the package
};

// One package per participant under `folder`; empty with `error` set when
// the generator failed.
std::vector<GeneratedRecording> MakePackages(const QString& folder, QString& error);

} // namespace tavex::e2e
