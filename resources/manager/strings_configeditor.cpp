// Texts of the study configuration editor (ids in configeditor_ids.h).
#include <platform/win/StringTable.h>
#include <platform/win/ui/MenuResources.h>
#include <resources/manager/configeditor_ids.h>

#include <array>

// Supplies the configuration editor's texts and the context menus of its four definition lists,
// which the last initializer in the file registers during static initialization. The table is
// keyed by plain numbers and is not sorted: 456 and 457 stand far apart, and 11014 comes before
// 11006. Search all of it before adding an id. Some texts appear under two ids, such as 11167 and
// 11168, so a rewording may be needed twice. Placeholders are filled by position: 10182 with 2,
// "hours" and 5 reads "Stop after 2 hours 05 minutes". 10428 extends the characters of 10427 by a
// colon and a backslash.
TAVEX_STRING_TABLE(
    LANG_ENGLISH_US,
    {
        {235, u"Study Configuration"},
        {456, u"If you remove this item,"},
        {991, u"Matched"},
        {992, u"Mismatched"},
        {1038, u"Defines"},
        {1300, u"Marker Definitions in Use in: "},
        {1301, u"Marker Definitions in: "},
        {1302, u"Match Marker Definitions"},
        {1303, u"Marker Score Definitions in Use in: "},
        {1304, u"Marker Score Definitions in: "},
        {1305, u"Match Marker Scores"},
        {1306, u"Task Definitions in Use in: "},
        {1307, u"Task Definitions in: "},
        {1308, u"Match Task Definitions"},
        {1309, u"Task Score Definitions in Use in: "},
        {1310, u"Task Score Definitions in: "},
        {1311, u"Match Task Score Definitions"},
        {1312, u"Type"},
        {1313, u"Definition"},
        {1314, u"Status"},
        {1315, u"New Marker"},
        {1316, u"Old Marker"},
        {1317, u"Not In Use"},
        {1318, u"Matched"},
        {1319, u"Becomes"},
        {1320, u"Name"},
        {1321, u"New Task"},
        {1322, u"Old Task"},
        {1323, u"New Score"},
        {1324, u"Old Score"},
        {1325, u"Added As New"},
        {1326, u"Score"},
        {1327, u"In Use"},
        {1657, u"Unmatched Markers Found"},
        {1658, u"Some marker definitions in this recording do not match definitions in your study. To finish "
               u"importing, merge markers in this recording with markers in the study. After merging the recording, "
               u"it will be added to your study.</html>"},
        {1705, u"Match a marker definition in the recording to a marker definition in the study.\n\n1. Select a "
               u"type / definition combination on the left and the one you want to match it to on the right.\n2. "
               u"Click the Match button."},
        {1706, u"Match a task definition in the recording to a task definition in the study. You can only match one "
               u"importing task to one study task or add a new one (click the Add button).\n\n1. Select a task on "
               u"the left and the one you want to match it to on the right.\n2. Click the Match button."},
        {1708, u"Match a score definition in the recording to a score definition in the study.\n\n1. Select a "
               u"type / definition combination on the left and the one you want to match it to on the right.\n2. "
               u"Click the Match button."},
        {1820, u"Recording (%d/%d): "},
        {457, u"other items will also be removed.  Continue?"},
        {9995, u"Default Study.trcfg"},
        {10000, u"Definition"},
        {10005, u"Tavex Configuration Files"},
        {10007, u"Would you like to save the changes made to the current configuration?"},
        {10008, u"The file %s could not be opened."},
        {10013, u"Browse for recording output folder"},
        {10014, u"Browse for an application executable (*.exe files)"},
        {10015, u"Browse for Application Executable"},
        {10018, u"Save the current configuration to a file"},
        {10019, u"Save the current configuration to a new file"},
        {10020, u"Close the dialog - you will be prompted to save changes"},
        {10021, u"Tavex Tip"},
        {10037, u"Save Configuration As"},
        {10041, u"New"},
        {10056, u"Recording Details"},
        {10057, u"ON"},
        {10059, u"OFF"},
        {10060, u"Batch process"},
        {10061, u"Password protection"},
        {10062, u"Prompt for details"},
        {10063, u"Task logger"},
        {10064, u"First Observer connected"},
        {10085, u"Close"},
        {10086, u"You did not select an answer for Question %s.  Would you like to answer it?"},
        {10087, u"You did not select an answer for Questions %s.  Would you like to answer them?"},
        {10088, u"No Survey Defined"},
        {10089, u"Please define the following question details:\n\n"},
        {10101, u"Capture options"},
        {10109, u"Recorder display"},
        {10142, u"Marker definitions:"},
        {10143, u"Task definitions:"},
        {10146, u"No survey"},
        {10147, u"Custom survey"},
        {10148, u"SUS satisfaction survey"},
        {10150, u"Manually start"},
        {10151, u"Manually stop"},
        {10152, u"Start on application launch"},
        {10153, u"Stop on application launch"},
        {10154, u"Start on application exit"},
        {10155, u"Stop on application exit"},
        {10156, u"Start on mouse click"},
        {10157, u"Stop on mouse click"},
        {10158, u"Start on keystroke"},
        {10159, u"Stop on keystroke"},
        {10160, u"Start at %s"},
        {10168, u"Study Setup"},
        {10169, u"Study Details"},
        {10175, u"Start time is in the past."},
        {10176, u"Stop time must be after the start time."},
        {10177, u"Stop at %s"},
        {10178, u"Start at %s on %s"},
        {10179, u"Stop at %s on %s"},
        {10180, u"Start using observer"},
        {10181, u"Stop using observer"},
        {10182, u"Stop after %d %s %02d minutes"},
        {10183, u"hour"},
        {10184, u"hours"},
        {10185, u"Stop after %d minutes"},
        {10186, u"Minimize to tray"},
        {10187, u"Minimize to taskbar"},
        {10188, u"Hide completely"},
        {10189, u"Recorder start and stop options"},
        {10190, u"Camera"},
        {10191, u"Microphone"},
        {10192, u"Screen text"},
        {10193, u"Keystrokes"},
        {10194, u"Mouse clicks"},
        {10195, u"Remote observers"},
        {10427, u"?*<>/|\""},
        {10428, u"?*<>/|\":\\"},
        {11014,
         u"Tavex 2.0 requires a \"Start task\" and an \"End task\" marker for logging tasks.  These markers have "
         u"been added to your configuration."},
        {11006, u"New Score"},
        {11007, u"Remove Score"},
        {11008, u"Edit Score"},
        {11015, u"Read-Only"},
        {11016, u"(select all that apply)"},
        {11017, u"Done"},
        {11018, u"%d"},
        {11020, u"Question"},
        {11021, u"Type"},
        {11034, u"10"},
        {11045, u"Custom Survey must have at least one question."},
        {11046, u"Only %d answers are allowed per question."},
        {11049, u"Score definitions cannot be blank.  Please enter a definition."},
        {11050, u"Satisfaction survey:"},
        {11055, u"Cancel"},
        {11056, u"Filename"},
        {11057, u"Ctrl+Alt+Scroll Lock"},
        {11058, u"File details"},
        {11059, u"Modify Recor&ding Details..."},
        {11075, u"A study with that name already exists. Please enter a different study name."},
        {11134, u"Modify St&udy Details..."},
        {11135, u"View St&udy Details..."},
        {11136, u"Editing a study configuration"},
        {11137, u"If you modify Study Details, new recordings you make will not automatically match recordings "
                u"previously made using this study configuration.  You can merge these recordings later into a single "
                u"study in Manager."},
        {11166, u"You must either enter a recording name or select the \"%s\" option."},
        {11167,
         u"<html>If you select the <i>Automatically restart Recorder</i> option, Recorder automatically restarts "
         u"after each recording and uses the same recording settings.<BR><i>Automatically restart Recorder</i> "
         u"does not work if you use the following Start and Stop options:<BR>-Manual start<BR>-Time-based start "
         u"with a date specified<BR>-Time-based stop with a date specified<BR>-Event-based start on a mouse "
         u"click</html>"},
        {11168,
         u"<html>If you select the <i>Automatically restart Recorder</i> option, Recorder automatically restarts "
         u"after each recording and uses the same recording settings.<BR><i>Automatically restart Recorder</i> "
         u"does not work if you use the following Start and Stop options:<BR>-Manual start<BR>-Time-based start "
         u"with a date specified<BR>-Time-based stop with a date specified<BR>-Event-based start on a mouse "
         u"click</html>"},
        {11169, u"Automating Repeated Recordings"},
        {11170, u"Allow Observers Option"},
        {11171, u"<html>You must select the <i>Allow Observers</i> option in the <i>Capture Options</i> tab to have an "
                u"Observer start or stop Recorder.</html>"},
        {11172, u"<html>You cannot uncheck the <i>Allow Observers</i> option because you selected the <i>Using "
                u"Observer</i> option to start or stop Recorder. In the <i>Recorder Start and Stop Options</i> tab, "
                u"select a different option to start or stop Recorder and then you can uncheck <i>Allow "
                u"Observers</i>.</html>"},
        {11173, u"No Observers allowed"},
        {11174, u"Automating Repeated Recordings"},
        {11177, u"You must either enter an output folder name or select the \"%s\" option."},
        {11178, u"The filename you entered (%s) contains one or more of the following invalid characters: %s."},
        {11179, u"The folder name you entered (%s) contains one or more of the following invalid characters: %s."},
        {11180, u"At least one marker score must be defined."},
        {11181, u"At least one task score must be defined."},
        {11182, u"Question\n"},
        {11183, u"Left label\n"},
        {11184, u"Right label\n"},
        {11185, u"Answers\n"},
        {11190, u"The file %s could not be saved.\n\n%s"},
        {11191, u"Enter a number of hours greater than zero after which Recorder stops."},
        {11192, u"Two scores are defined as \"%s\".  Please give each score a definition of its own."},
        // The marker and task definition lists.
        {10009, u"Please select an item in the list."},
        {10042, u"Task definitions require a name."},
        {10052, u"Task names must be unique.  Duplicate names are not allowed."},
        {10053, u"Task start and end markers:\n\n(%s)\n(%s)"},
        {10054, u"start task marker undefined"},
        {10055, u"end task marker undefined"},
        {10065, u"All defined markers must have both a type and definition."},
        {10068, u"Are you sure you would like to delete all types and definitions?"},
        {10083, u"Custom..."},
        {10084, u"Color"},
        {10093, u"The \"Start task\" and \"End task markers\" cannot be deleted."},
        {10094, u"The \"Start task\" and \"End task\" marker definitions cannot be modified."},
        {10165, u"Description"},
        {10170, u"Name"},
        {10196, u"Only one Start task marker is allowed."},
        {10197, u"Only one End task marker is allowed."},
        {10198, u"Marker Configuration Error"},
        {10199, u"Marker types cannot be changed in a study after recording.\nYou can add a new marker or edit the "
                u"definition or color."},
        {11001, u"New Task"},
        {11002, u"Edit Task"},
        {11003, u"Remove Task"},
        {11004, u"Move Up"},
        {11005, u"Move Down"},
        {11009, u"New Marker"},
        {11010, u"Edit Marker"},
        {11011, u"Remove Marker"},
        {11012, u"Move Up"},
        {11013, u"Move Down"},
        {11175, u"Are you sure you would like to delete all names and descriptions?"},
        {11176, u"At least one task must be defined."},
    });

namespace {

// The context menus of the marker and task definition lists.
const MenuTemplate kMarkerContextMenu{IDR_MARKER_CONTEXT,
                                      {{0,
                                        u"Marker &Context",
                                        {{ID_MARKER_ADD, u"Add &Marker\tIns", {}},
                                         {0, nullptr, {}},
                                         {0,
                                          u"&Edit",
                                          {{ID_MARKER_EDIT_COLOR, u"&Color", {}},
                                           {ID_LIST_EDIT_FIRST, u"&Type", {}},
                                           {ID_LIST_EDIT_SECOND, u"&Definition", {}}}},
                                         {0, nullptr, {}},
                                         {ID_LIST_MOVE_UP, u"Move &Up\tShift+Up", {}},
                                         {ID_LIST_MOVE_DOWN, u"Move D&own\tShift+Down", {}},
                                         {0, nullptr, {}},
                                         {ID_LIST_DELETE_ROW, u"Delete &Row\tDel", {}},
                                         {ID_LIST_DELETE_ALL, u"Delete &All", {}}}}}};

// Differs from the marker menu in its add command, in having no colour entry and in naming the two
// editable columns Name and Description. The edit, move and delete rows use the same ID_LIST_
// commands as the marker menu, so a change to what one of those commands means affects both lists.
// A row with id 0 is a separator when its text is null and a submenu when it has text and
// children. The part of a label after the tab only shows the shortcut; the key itself has to be
// handled separately.
const MenuTemplate kTaskContextMenu{
    IDR_TASK_CONTEXT,
    {{0,
      u"Task &Context",
      {{ID_TASK_ADD, u"Add &Task\tIns", {}},
       {0, nullptr, {}},
       {0, u"&Edit", {{ID_LIST_EDIT_FIRST, u"&Name", {}}, {ID_LIST_EDIT_SECOND, u"&Description", {}}}},
       {0, nullptr, {}},
       {ID_LIST_MOVE_UP, u"Move &Up\tShift+Up", {}},
       {ID_LIST_MOVE_DOWN, u"Move D&own\tShift+Down", {}},
       {0, nullptr, {}},
       {ID_LIST_DELETE_ROW, u"Delete &Row\tDel", {}},
       {ID_LIST_DELETE_ALL, u"Delete &All", {}}}}}};

// The score lists' menus: Add, Edit, Delete row and Delete all.
MenuTemplate ScoreMenu(UINT id, const char16_t* title, std::array<UINT, 4> commands)
{
    // Builds the same rows for either score list, with a single titled entry of id 0 holding them
    // as children. The position in the array decides the meaning: 0 adds, 1 edits, 2 deletes a row
    // and 3 deletes all. The separator takes no command, so the third number goes to the fourth
    // row. A call must give all four numbers: a fifth does not compile, but a missing one is
    // filled with zero, so {10144, 10145, 10149} would leave Delete All with id 0, the value used
    // for separators and submenus.
    return MenuTemplate{id,
                        {{0,
                          title,
                          {{commands[0], u"Add &Score\tIns", {}},
                           {commands[1], u"&Edit", {}},
                           {0, nullptr, {}},
                           {commands[2], u"Delete &Row\tDel", {}},
                           {commands[3], u"Delete &All", {}}}}}};
}

// Gives Add 10144, Edit 10145, Delete Row 10149 and Delete All 10150. The numbers are not
// consecutive, because 10146 to 10148 go to the task score menu, so a handler cannot treat 10144
// to 10150 as one range for this list. They are written as plain numbers, so the compiler will not
// notice if they stop matching the code that handles the commands. 10150 is also the key of a text
// in the table above, so a search for it finds both a string and a command.
const MenuTemplate kMarkerScoreMenu =
    ScoreMenu(IDR_MARKER_SCORE_CONTEXT, u"Marker Score &Context", {10144, 10145, 10149, 10150});
// Gives Add 10146, Edit 10147, Delete Row 10148 and Delete All 10151. None of these occurs in the
// marker score menu, so the command number alone tells which score list was meant, unlike the
// ID_LIST_ commands that the marker and task menus have in common. Keep the two sets apart when
// adding a row. All four numbers also key texts in the table above, which are looked up as strings
// and have nothing to do with these menu rows.
const MenuTemplate kTaskScoreMenu =
    ScoreMenu(IDR_TASK_SCORE_CONTEXT, u"Task Score &Context", {10146, 10147, 10148, 10151});

// Exists for the work its initializer does: the lambda is called on the spot, so the menus are
// registered without any function having to be called from elsewhere. It has to stay below the
// four templates. Objects in one source file that need run-time initialization are set up in the
// order they are defined, so if this stood higher, the loop would read the id of a template that
// had not been built yet. The order relative to other source files is not fixed, so static
// initializers elsewhere must not count on these menus.
const bool kDefinitionMenusRegistered = [] {
    // Walks over pointers, so the templates themselves are not copied here, and the addresses
    // passed on belong to namespace-scope constants that last until the program ends. A template
    // local to the lambda would not give that guarantee. An id that FindMenuTemplate already finds
    // is skipped, which leaves the earlier entry in place and avoids a second registration under
    // the same id. A new menu in this file must be added to this list as well, since defining the
    // constant alone does not register it.
    for (const MenuTemplate* menu : {&kMarkerContextMenu, &kTaskContextMenu, &kMarkerScoreMenu, &kTaskScoreMenu})
        if (!FindMenuTemplate(menu->id))
            RegisterMenuTemplate(menu);
    // A value is needed because a loop cannot stand alone at namespace scope, while a variable's
    // initializer can contain one. The result is true whether the loop registered all four menus,
    // some of them or none because their ids were already found, so it must not be read as a sign
    // that these particular templates are the ones in use.
    return true;
}();

} // namespace
