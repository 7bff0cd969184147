// Shared by the fuzz targets: a private home, message boxes answered with
// their default button instead of shown, and the input as a file for the
// parsers that read a path, as the program hands them one.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

namespace tavex::fuzzing {

// Once per process (later calls do nothing): TAVEX_HOME and the machine
// store in a fresh temporary folder, sound to the null device, the offscreen
// Qt platform and a QCoreApplication (a QGuiApplication with gui, for
// targets that draw text), every message box answered.
void Prepare(bool gui = false);

// The fuzz home.
QString Home();

// Writes the bytes to name (a path below the fuzz home); its full path.
QString InputFile(const std::uint8_t* data, std::size_t size, const QString& name);

} // namespace tavex::fuzzing
