// Small, varied capture files of every kind, as one recording's data folder
// would hold them: a few records each, with texts of several lengths, empty
// texts, a paused event and one captured through accessibility.
#pragma once

#include <tools/capturegen/CaptureGen.h>

#include <string>
#include <vector>

namespace tavex::capturegen {

// Reader classes that the recorder names in files from version 0x10300.
inline constexpr GUID kClassMouse = tavex::com::GuidLiteral("{637217E2-B62E-4390-A363-C91FEE81653E}");
inline constexpr GUID kClassKeystrokes = tavex::com::GuidLiteral("{7AC18890-FD57-4D9D-8269-16A9D9B2FF2D}");
inline constexpr GUID kClassScreenText = tavex::com::GuidLiteral("{303B04FC-9E5B-4AA7-A20C-149378CFCFD3}");
inline constexpr GUID kClassWindowEvents = tavex::com::GuidLiteral("{5A6FCA39-C3C7-4715-9511-444A4785E639}");
inline constexpr GUID kClassWebPage = tavex::com::GuidLiteral("{EA252B79-808A-4426-BD50-EDDFB1B9E336}");
inline constexpr GUID kClassMarkers = tavex::com::GuidLiteral("{5D07EBA3-220A-4B90-A78E-1EE96B9BCD8A}");
inline constexpr GUID kClassTasks = tavex::com::GuidLiteral("{DD2F4319-28BB-46EE-8DFA-54269E7CE5D1}");

// Records whose ticks start at startTick and step by 250 ms.
std::vector<KeystrokeRecord> SampleKeystrokes(std::uint32_t startTick = 100000);
std::vector<MouseRecord> SampleMouse(std::uint32_t startTick = 100000);
std::vector<ScreenTextRecord> SampleScreenText(std::uint32_t startTick = 100000);
std::vector<WindowEventRecord> SampleWindowEvents(std::uint32_t startTick = 100000);
std::vector<WebPageRecord> SampleWebPages(std::uint32_t startTick = 100000);
std::vector<MarkerRecord> SampleMarkers();
std::vector<TaskRecord> SampleTasks();

struct SampleFile {
    std::string fileName; // with the extension the recorder gives the kind
    std::uint32_t kind;
    std::uint32_t version;
    std::uint32_t records; // the records (or task actions) the file holds
    GUID readerClass;
    Bytes bytes;
};

// One file of each kind: the five raw kinds at version 0x10000, markers of
// each of the three versions, and tasks.
std::vector<SampleFile> SampleRecordingFiles(std::uint32_t startTick = 100000);

} // namespace tavex::capturegen
