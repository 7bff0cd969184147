// The mixer device's lines and controls, as both devices behind the mixer
// functions hold them: the process's own and the ALSA card's.
#pragma once

#include <platform/winmm/Mixer.h>

#include <QByteArray>

#include <vector>

namespace tavex::winmm::mixer {

struct Control {
    DWORD id;
    DWORD type;
    DWORD flags;
    DWORD items; // 0 unless a list
    DWORD minimum, maximum, steps;
    const char16_t* name;
    std::vector<LONG> values; // channels x max(items, 1)
    // On a card: the simple element, its direction and raw range, and the
    // raw values last read or written (a mute holds the switch).
    QByteArray element;
    bool capture = false;
    long rawMinimum = 0, rawMaximum = 0;
    std::vector<long> raw;
};

struct Line {
    DWORD id;
    DWORD destination;
    DWORD source; // for sources
    bool isDestination;
    DWORD componentType;
    DWORD channels;
    const char16_t* name;
    std::vector<Control> controls;
};

// The card's mixer, when TAVEX_SOUND does not choose the null device: the
// ALSA control device TAVEX_MIXER names, else "default".
bool AlsaChosen();
// True when the card's mixer opens.
bool AlsaAvailable();
// Opens the card's mixer and builds its lines: speakers from "Master",
// wave out from "PCM", wave input from "Capture" and its microphone from
// "Mic" (a line for each element the card has). False when it does not open.
bool AlsaOpen(std::vector<Line>& lines);
void AlsaClose();
// Writes the control's values to the card.
bool AlsaWrite(Control& control);
// Changes on the card: called on a thread of its own with the ids of the
// controls whose values another program changed, after `lines` (guarded by
// `lock`) took them.
using AlsaChanged = void (*)(const std::vector<DWORD>& controlIds);
void AlsaWatch(std::vector<Line>* lines, std::mutex* lock, AlsaChanged changed);

} // namespace tavex::winmm::mixer
