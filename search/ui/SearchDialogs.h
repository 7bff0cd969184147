// Hands the search model its dialogs (the model itself knows no windows).
#pragma once

namespace tavex::search::ui {

// The Applications dialog of the application scope.
void InstallSearchDialogs();

} // namespace tavex::search::ui
