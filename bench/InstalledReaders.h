// The benches over recordings: their input events, and a home of their own
// with a machine store in which the reader libraries are registered, as an
// installed program has them, and message boxes answered OK.
#pragma once

#include <tools/capturegen/CaptureGen.h>

#include <platform/com/ComRuntime.h>
#include <platform/win/MessageBox.h>

#include <QString>

#include <cstdlib>
#include <initializer_list>

namespace bench_readers {

inline bool InstallReaders(const QString& home, std::initializer_list<const char*> libraries)
{
    setenv("TAVEX_HOME", home.toLocal8Bit().constData(), 1);
    setenv("TAVEX_MACHINE_REGISTRY", (home + QStringLiteral("/machine.json")).toLocal8Bit().constData(), 1);
    tavex::SetMessageBoxHandler([](const tavex::MessageBoxCall&) { return IDOK; });
    for (const char* library : libraries) {
        HRESULT hr = S_OK;
        const tavex::com::InprocServer* server = tavex::com::LoadInprocServer(QString::fromUtf8(library), &hr);
        if (!server || server->DllRegisterServer() != S_OK)
            return false;
    }
    return true;
}

// Input events of one capture file each: every 10 ms from tick 100000, over
// four applications; clicks and moves, and keys with some modifiers.
inline tavex::capturegen::Bytes ManyMouseEvents(int count)
{
    namespace gen = tavex::capturegen;
    const std::u16string titles[] = {u"Untitled - Notepad", u"Document 1 - Editor", u"Save As", u""};
    std::vector<gen::MouseRecord> records(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        gen::MouseRecord& r = records[static_cast<std::size_t>(i)];
        r.head = {100000u + 10u * static_cast<std::uint32_t>(i), 0, 1u + i % 4, 3, 0x2000};
        r.eventCode = i % 2 ? 0x1u : 0x100u;
        r.x = static_cast<std::uint16_t>(i % 1920);
        r.y = static_cast<std::uint16_t>(i % 1080);
        r.windowTitle = titles[i % 4];
    }
    return gen::MouseFile(records);
}

inline tavex::capturegen::Bytes ManyKeystrokes(int count)
{
    namespace gen = tavex::capturegen;
    std::vector<gen::KeystrokeRecord> records(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        gen::KeystrokeRecord& r = records[static_cast<std::size_t>(i)];
        r.head = {100000u + 10u * static_cast<std::uint32_t>(i), 0, 1u + i % 4, 7, 0x1000};
        r.virtualKey = static_cast<std::uint16_t>(0x20 + i % 0x60);
        r.modifiers = i % 7 == 0 ? 4u : 0u;
    }
    return gen::KeystrokeFile(records);
}

} // namespace bench_readers
