#include <tools/capturegen/SampleCaptures.h>

namespace tavex::capturegen {

namespace {
constexpr std::uint32_t kStep = 250;
}

std::vector<KeystrokeRecord> SampleKeystrokes(std::uint32_t startTick)
{
    std::vector<KeystrokeRecord> out;
    const std::uint16_t keys[] = {0x41, 0x42, 0x0D, 0x2E, 0x70};
    for (std::uint32_t i = 0; i < 5; ++i) {
        KeystrokeRecord r;
        r.head = {startTick + i * kStep, i == 3 ? 100u : 0u, 1 + i % 2, 7, 0x1000 + i};
        r.virtualKey = keys[i];
        r.keyDatum1 = static_cast<std::uint16_t>(i + 1);
        r.keyDatum4 = 0x001E0001u + i;
        r.modifiers = i == 1 ? 4u : 0u;
        r.keyFlags = i == 2 ? 0x20000000u : 0u;
        r.rect[0] = 10 * static_cast<std::int32_t>(i);
        r.rect[1] = 20;
        r.rect[2] = 10 * static_cast<std::int32_t>(i) + 100;
        r.rect[3] = 60;
        out.push_back(r);
    }
    return out;
}

std::vector<MouseRecord> SampleMouse(std::uint32_t startTick)
{
    std::vector<MouseRecord> out;
    const std::u16string titles[] = {u"Untitled - Notepad", u"", u"Save As", u"Document 1 - Editor"};
    for (std::uint32_t i = 0; i < 4; ++i) {
        MouseRecord r;
        r.head = {startTick + i * kStep, 0, 1, 3, 0x2000 + i};
        r.targetHwnd = 0x2100 + i;
        r.eventCode = i == 2 ? 0x01000002u : (1u << i);
        r.modifiers = i == 3 ? 8u : 0u;
        r.x = static_cast<std::uint16_t>(100 + 40 * i);
        r.y = static_cast<std::uint16_t>(i == 1 ? 0xFFF0 : 200);
        r.windowTitle = titles[i];
        r.parentTitle = i % 2 ? u"Main Window" : u"";
        out.push_back(r);
    }
    return out;
}

std::vector<ScreenTextRecord> SampleScreenText(std::uint32_t startTick)
{
    std::vector<ScreenTextRecord> out;
    const std::u16string texts[] = {u"File", u"Welcome to the study", u"", u"OK"};
    for (std::uint32_t i = 0; i < 4; ++i) {
        ScreenTextRecord r;
        r.head = {startTick + i * kStep, 0, 2, 4, 0x3000 + i};
        r.targetHwnd = 0x3100 + i;
        r.textDatum2 = i;
        r.textFlags = (i % 3) | (i == 3 ? 4u : 0u);
        r.textDatum3 = 11;
        r.textDatum4 = 12;
        r.rect[0] = 5;
        r.rect[1] = 5 + static_cast<std::int32_t>(i) * 20;
        r.rect[2] = 200;
        r.rect[3] = 20 + static_cast<std::int32_t>(i) * 20;
        r.text = texts[i];
        r.windowTitle = u"Study Browser";
        out.push_back(r);
    }
    return out;
}

std::vector<WindowEventRecord> SampleWindowEvents(std::uint32_t startTick)
{
    std::vector<WindowEventRecord> out;
    for (std::uint32_t i = 0; i < 3; ++i) {
        WindowEventRecord r;
        r.head = {startTick + i * kStep, 0, 1, 5, 0x4000 + i};
        r.relatedHwnd = 0x4100 + i;
        r.depth = 1 + 2 * i;
        r.rect[2] = 640;
        r.rect[3] = 480;
        r.eventId = i == 1 ? 0x000Bu : 0x8005u;
        r.secondValue = i;
        r.windowTitle = i == 2 ? u"" : u"Options";
        r.secondText = i == 0 ? u"General" : u"";
        r.parentTitle = u"Control Panel";
        out.push_back(r);
    }
    return out;
}

std::vector<WebPageRecord> SampleWebPages(std::uint32_t startTick)
{
    std::vector<WebPageRecord> out;
    const std::u16string urls[] = {u"http://example.test/", u"http://example.test/shop?item=4", u""};
    for (std::uint32_t i = 0; i < 3; ++i) {
        WebPageRecord r;
        r.head = {startTick + i * kStep, 0, 6, 9, 0x5000 + i};
        r.pageFlags = i == 1 ? 0x81u : 0x01u;
        r.url = urls[i];
        r.pageTitle = i == 2 ? u"" : u"Example Shop";
        out.push_back(r);
    }
    return out;
}

std::vector<MarkerRecord> SampleMarkers()
{
    std::vector<MarkerRecord> out;
    MarkerRecord a;
    a.frameOrTime = 1500;
    a.type = 1;
    a.score = 3;
    a.creator = 0;
    a.notes = u"Participant hesitated";
    a.name = u"A";
    out.push_back(a);
    MarkerRecord b;
    b.frameOrTime = 4200;
    b.type = 0;
    b.name = u"Generic marker";
    out.push_back(b);
    MarkerRecord c;
    c.frameOrTime = 9000;
    c.type = 26;
    c.score = 1;
    c.creator = 2;
    out.push_back(c);
    return out;
}

std::vector<TaskRecord> SampleTasks()
{
    std::vector<TaskRecord> out;
    out.push_back({1000, 0xFFFFFFFEu, 1, kTaskStart, u"", 0, {}, {}});
    out.push_back({2000, 0xFFFFFFFEu, 1, kTaskNote, u"Found the menu", 0, {}, {}});
    out.push_back({2500, 0xFFFFFFFEu, 2, kTaskStart, u"", 0, {}, {}});
    out.push_back({3000, 0xFFFFFFFEu, 1, kTaskEnd, u"", 0, {}, {}});
    out.push_back({3100, 0xFFFFFFFEu, 1, kTaskScore, u"", 4, {}, {}});
    out.push_back({3200, 1, 2, kTaskNote, u"", 0, {}, {}});
    out.push_back({4000, 1, 2, kTaskEnd, u"", 0, {}, {}});
    return out;
}

std::vector<SampleFile> SampleRecordingFiles(std::uint32_t startTick)
{
    std::vector<SampleFile> files;
    auto add = [&](std::string name, std::uint32_t kind, std::uint32_t version, std::size_t records, GUID cls,
                   Bytes bytes) {
        files.push_back({std::move(name), kind, version, static_cast<std::uint32_t>(records), cls, std::move(bytes)});
    };
    add("Keyboard.kbd", kKindKeystrokes, kRawVersion, SampleKeystrokes(startTick).size(), kClassKeystrokes,
        KeystrokeFile(SampleKeystrokes(startTick)));
    add("Mouse.mse", kKindMouse, kRawVersion, SampleMouse(startTick).size(), kClassMouse,
        MouseFile(SampleMouse(startTick)));
    add("Text.tcf", kKindScreenText, kRawVersion, SampleScreenText(startTick).size(), kClassScreenText,
        ScreenTextFile(SampleScreenText(startTick)));
    add("Events.sorv", kKindWindowEvents, kRawVersion, SampleWindowEvents(startTick).size(), kClassWindowEvents,
        WindowEventFile(SampleWindowEvents(startTick)));
    add("Browser.bvt", kKindWebPage, kRawVersion, SampleWebPages(startTick).size(), kClassWebPage,
        WebPageFile(SampleWebPages(startTick)));
    const std::vector<MarkerRecord> markers = SampleMarkers();
    // The oldest marker files count frames, not milliseconds: the same
    // moments at the sample recordings' 10 frames a second.
    std::vector<MarkerRecord> framed = markers;
    for (MarkerRecord& marker : framed)
        marker.frameOrTime /= 100;
    add("Markers1.mrk", kKindMarkers, kMarkerVersion1, framed.size(), kClassMarkers,
        MarkerFile(framed, kMarkerVersion1));
    add("Markers2.mrk", kKindMarkers, kMarkerVersion2, markers.size(), kClassMarkers,
        MarkerFile(markers, kMarkerVersion2));
    RecordFileOptions withClass;
    withClass.classId = &kClassMarkers;
    add("Markers3.mrk", kKindMarkers, kMarkerVersion3, markers.size(), kClassMarkers,
        MarkerFile(markers, kMarkerVersion3, withClass));
    RecordFileOptions taskClass;
    taskClass.classId = &kClassTasks;
    const std::vector<TaskRecord> tasks = SampleTasks();
    add("Tasks.tsk", kKindTasks, kTaskVersion, tasks.size(), kClassTasks, TaskFile(tasks, kTaskVersion, taskClass));
    return files;
}

} // namespace tavex::capturegen
