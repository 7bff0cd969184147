// What the session brings in: recording packages as the recorder packs
// them (screen with sound, camera, every capture kind, markers, tasks and
// survey answers), and what the generator put in each.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tavex::e2e {

// The screen video both recordings carry: 160 x 120 at 10 frames a second.
inline constexpr int kScreenWidth = 160;
inline constexpr int kScreenHeight = 120;
inline constexpr int kScreenRate = 10;
QString ScreenVideo(const QString& folder);
// The tick the recordings start at, and their captures with them.
inline constexpr unsigned kCaptureStartTick = 5000;
// The study's task definitions, by the ids the task files log (from 1).
inline constexpr const char16_t* kTaskNames[] = {u"Find the order form", u"Fill in the order"};

struct GeneratedRecording {
    QString package;      // the ".rdg"
    QString participant;  // the user field the tree shows
    QString guid;         // its folder's name in the project
    int captureFiles = 0; // capture files of the package
};

// One package per participant under `folder`; empty with `error` set when
// the generator failed.
std::vector<GeneratedRecording> MakePackages(const QString& folder, QString& error);

} // namespace tavex::e2e
