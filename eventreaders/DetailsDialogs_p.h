// What the marker and task details dialogs share: texts, the recent lists
// in the program's settings, combo box texts and score lists.
#pragma once

#include <interfaces/TavexEventReaderLib.h>

#include <controls/QVXButton.h>
#include <platform/win/ui/ComboBox.h>
#include <platform/win/ui/ToolTipCtrl.h>
#include <utility/MruList.h>

#include <functional>
#include <initializer_list>
#include <vector>

namespace tavex::eventreaders::details {

CString LoadText(UINT id);
// The text, with the BSTR freed.
CString TakeBstr(BSTR text);
// A recent list from the registry value; empty when the key or value is missing.
void ReadMru(const char16_t* key, const char16_t* value, CMruList& list);
// Writes the list; the key is created when its parent opens.
void WriteMru(const char16_t* key, const char16_t* parent, const char16_t* value, const CMruList& list);
// An editable combo box's text.
void SetComboText(CComboBox& combo, const CString& text);
// "Score not set" first for a negative score, then "name (value)" for each
// value of the scale that has a name; item data the value.
void FillScoreCombo(CComboBox& combo, int score, const std::vector<int>& values,
                    const std::function<HRESULT(int value, BSTR* name)>& nameOf);
// The values of a one-dimensional VT_I4 array, which is destroyed.
std::vector<int> TakeIntArray(SAFEARRAY* array);
// Selects the first item whose data is the value; none when no item has it.
void SelectByData(CComboBox& combo, int value);
int SelectedData(const CComboBox& combo);
// The dialog's button as an icon button with a 16 x 16 icon of the module,
// its face drawn and its caption not.
void SetIconButton(QVXCtrl::QVXIconButton& button, CWnd* dialog, int id, UINT icon, UINT align);
// Tips for the dialog's controls, each tool named by its window; the texts
// are asked of the dialog (TTN_NEEDTEXTW) and the controls' pointer moves
// reach the tips.
void AddToolTips(CToolTipCtrl& tips, CWnd* dialog, std::initializer_list<int> ids);
// The control id of a tip request's tool, 0 when it is no control.
int ToolTipControlId(const NMHDR* header);
// After OK with a changed, non-empty folder that the recording lacks: asks
// whether to create it and on Yes adds it (a refusal is shown). False only
// for No, which shows the dialog again.
bool OfferNewFolder(ITavexRecording* recording, const GUID& stream, UINT rootId, const CString& folder,
                    const CString& oldFolder);

} // namespace tavex::eventreaders::details
