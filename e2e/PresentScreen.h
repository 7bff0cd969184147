// The Present mode as a user finds it on the screen: the storyboard strip
// by its blue band and the light frames of its slots, the blank tab at the
// end of the storyboards' tabs, and the project tree's selected row by its
// highlight. Found from the pixels, so a moved pane moves them too.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <optional>
#include <vector>

namespace tavex::e2e {

struct StripLayout {
    std::vector<QRect> places; // the slots, left to right, each inside its frame
    QPoint blankTab;           // the tab that makes a new storyboard
};

// The strip inside `area` of the screen; none when no strip is shown.
std::optional<StripLayout> FindStrip(const QImage& screen, QRect area);
// Whether a slot shows a clip: an empty one is white inside its frame.
bool SlotHoldsClip(const QImage& screen, QRect slot);
// How many slots from the first hold a clip.
int FilledSlots(const QImage& screen, const StripLayout& strip);

// A point on the selected row's item of a tree inside `area`, where a
// click or a drag takes it; none when no row is selected there.
std::optional<QPoint> TreeSelection(const QImage& screen, QRect area);

} // namespace tavex::e2e
