// Dialog units of a dialog font: x pixels = units x average character width
// / 4, y pixels = units x character height / 8. Tests: tests/test_dialog_units.cpp.
#pragma once

#include <QFont>
#include <QRect>

namespace tavex::win {

// The font of templates that name face and size ("MS Shell Dlg", 8).
QFont DialogFont(const QString& face, int pointSize);

struct DialogBaseUnits {
    int averageCharWidth = 0; // of the 52 letters, rounded as the dialog manager does
    int charHeight = 0;
};
DialogBaseUnits GetDialogBaseUnits(const QFont& font);

// A template rectangle (x, y, width, height in dialog units) in pixels.
QRect MapDialogRect(const DialogBaseUnits& units, int x, int y, int width, int height);

} // namespace tavex::win
