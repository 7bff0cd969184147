// Texts and menus of the player views.
#include <platform/win/StringTable.h>
#include <platform/win/ui/MenuResources.h>

#include <resources/manager/player_ids.h>

// Supplies the player's US English texts, then builds six popup menus as constant data and
// registers them while the program's static objects are initialized. Texts and menus meet in the
// command ids and in wording that appears in both, such as the IDS_MENU_ rows. In those rows an
// ampersand marks the access key, and the part after the tab is shortcut text for display that
// binds no key by itself. Clip and task variants share a shortcut, so one key has to serve both.
// IDS_ADDING_CLIP takes position, total and name: 2, 5 and "Intro" give "Adding Clip 2 of 5 -
// Intro".
TAVEX_STRING_TABLE(
    LANG_ENGLISH_US,
    {
        {IDS_PLAYER_RECORDING, u"Recording"},
        {IDS_PLAYER_VIDEO_CLIP, u"Video Clip"},
        {IDS_PLAYER_TITLE_CLIP, u"Title Clip"},
        {IDS_RENDERING_HIGHLIGHT, u"Rendering Highlight Video"},
        {IDS_STORYBOARD_DIMENSIONS, u"Determining storyboard dimensions"},
        {IDS_ADDING_CLIP, u"Adding Clip %d of %d - %s"},
        {IDS_ASSEMBLING_CLIPS, u"Assembling clips"},
        {IDS_FRAME_SAVE_FAILED, u"Could not save video frame to %s.\n \nMake sure the filename is valid and you have "
                                u"access to the directory."},
        {IDS_PLAYER_CLIP_NAME, u"Video Clip"},
        {IDS_MOVE_MARKER_TO, u"&Move Marker to"},
        {IDS_PLAYER_HIGHLIGHT_PREVIEW, u"Highlight Video Preview"},
        {IDS_PLAYER_WELCOME, u"Welcome to Tavex"},
        {IDS_PLAYER_OPEN_FAILED, u"Error opening the file for preview. (%s)"},
        {IDS_TIP_PLAY, u"Play"},
        {IDS_REMOVE_WHOLE_TASK,
         u"You cannot remove a selection that includes the entire task.\nTo delete a portion of the task, move the "
         u"Selection start and Selection end within the task.\nTo delete a task, select the task and choose Edit > "
         u"Delete."},
        {IDS_FILTER_OFF, u"Filter Off"},
        {IDS_PLAYER_TASK_NAME, u"Task"},
        {IDS_NO_CAMERA_VIDEO, u"No camera video\nwith this recording"},
        {IDS_FRAME_FILTER, u"bmp files (*.bmp)|*.bmp|jpg files (*.jpg)|*.jpg||"},
        {IDS_FRAME_VIDEO, u"Video Frame"},
        {IDS_FRAME_DEFAULT_EXT, u".bmp"},
        {IDS_FRAME_SCREEN, u"Screen Frame"},
        {IDS_FRAME_CAMERA, u"Camera Frame"},
        {IDS_PLAYER_GRAPH, u"Graph"},
        {IDS_FILTER_BY_SEARCH, u"Filter By Search"},
        {IDS_FILTER_ON, u"Filter On"},
        {IDS_CONFIRM_TASK_EDIT, u"The task you were editing has changed.  Would you like to save your changes?"},
        {IDS_CONFIRM_CLIP_EDIT, u"The video clip you were editing has changed.  Would you like to save your changes?"},
        {IDS_TIP_PLAY_TASK, u"Play Task"},
        {IDS_TIP_PLAY_CLIP, u"Play Video Clip"},
        {IDS_TIP_PLAY_SELECTION, u"Play Selection"},
        {IDS_TIP_ZOOM_TASK, u"Zoom To Task"},
        {IDS_TIP_ZOOM_CLIP, u"Zoom To Video Clip"},
        {IDS_TIP_ZOOM_SELECTION, u"Zoom To Selection Start and End"},
        {IDS_TIP_PAUSE, u"Pause"},
        {IDS_TIP_SEL_START, u"Set Selection Start"},
        {IDS_TIP_SEL_END, u"Set Selection End"},
        {IDS_MENU_ZOOM_CLIP, u"Zoo&m to Video Clip\tCtrl+Plus"},
        {IDS_MENU_ZOOM_TASK, u"Zoo&m to Task\tCtrl+Plus"},
        {IDS_MENU_TO_CLIP, u"To &Video Clip\tCtrl+Plus"},
        {IDS_MENU_TO_TASK, u"To &Task\tCtrl+Plus"},
        {IDS_MENU_PLAY_TASK, u"&Task\tCtrl+Shift+Space"},
        {IDS_MENU_PLAY_CLIP, u"&Video Clip\tCtrl+Shift+Space"},
    })

namespace {

// Each template is a menu id plus a tree of entries, and an entry is a command id, a text and a
// list of children. The commands hang below a single top entry with id 0, so code that shows them
// as a popup has to go down one level first. The empty braces mark entries that have no submenu.
const MenuTemplate kFilterMenu{IDR_PLAYER_FILTER_MENU,
                               {{0,
                                 u"&Filter On",
                                 {{ID_FILTER_OFF, u"Filter &Off", {}},
                                  {ID_FILTER_BY_SEARCH, u"Filter by Search &Results", {}},
                                  {ID_FILTER_BY_CRITERIA, u"Filter by Separate &Criteria...", {}}}}}};

// The entry with id 0, a null text and no children is a separator. It still takes up a position:
// Properties is at index 3 although it is the third command, so code that addresses entries by
// position must count it.
const MenuTemplate kMarkerMenu{IDR_PLAYER_MARKER_MENU,
                               {{0,
                                 u"Pop-up Player Marker",
                                 {{ID_MARKER_MOVE, u"&Move to New Time", {}},
                                  {ID_MARKER_DELETE, u"&Delete", {}},
                                  {0, nullptr, {}},
                                  {ID_MARKER_PROPERTIES, u"Pr&operties...", {}}}}}};

// Several ids here, among them 33157, 33068, 33123 and ID_PLAYER_ZOOM_ITEM3, also appear in
// kTaskMenu. A command id does not say which menu it came from, so its handler has to learn from
// the current item whether a clip or a task is meant. 33158 and 33072 occur in this menu but in no
// other one here. The access keys P, Z, W, U, N, D and O are all different; a new entry needs a
// letter outside that set to keep one key press per command.
const MenuTemplate kVideoClipMenu{IDR_VIDEO_CLIP_MENU,
                                  {{0,
                                    u"&POPUP-Video Clip",
                                    {{33157, u"&Play", {}},
                                     {ID_PLAYER_ZOOM_ITEM3, u"&Zoom To Movie Clip", {}},
                                     {IDC_PLAYER_APPLY, u"Apply Ne&w Time Span", {}},
                                     {33158, u"Adj&ust Duration to Selection", {}},
                                     {0, nullptr, {}},
                                     {33072, u"Re&name", {}},
                                     {33068, u"&Delete", {}},
                                     {0, nullptr, {}},
                                     {33123, u"Pr&operties...", {}}}}}};

// Follows the clip menu in its play, zoom, time span, delete and properties commands, with wording
// for tasks where the text names the item. The entries that add or remove the selection use the
// same ids as those in kContextMenu but other access keys, since the letters already taken differ
// from menu to menu. A change to what one of these ids does therefore reaches both menus.
const MenuTemplate kTaskMenu{IDR_TASK_MENU,
                             {{0,
                               u"&POPUP-Task",
                               {{33157, u"&Play", {}},
                                {ID_PLAYER_ZOOM_ITEM3, u"&Zoom To Task", {}},
                                {IDC_PLAYER_APPLY, u"Apply Ne&w Time Span", {}},
                                {ID_ADD_SELECTION_TO_TASK, u"&Add Selection to Task", {}},
                                {ID_REMOVE_SELECTION_FROM_TASK, u"&Remove Selection From Task", {}},
                                {0, nullptr, {}},
                                {33159, u"&Create Video Clip(s) from Task", {}},
                                {33068, u"&Delete", {}},
                                {0, nullptr, {}},
                                {33123, u"Pr&operties...", {}}}}}};

// An entry with id 0, a text and children opens a submenu and sends no command of its own. In the
// skip submenus the digit of the shortcut is the place in the list, not the number of seconds:
// Ctrl+3 skips 5 seconds and Ctrl+4 skips 10, and adding Shift goes back. The ten second entries
// use 0 as access key because 1 belongs to the one second entry. "Task" under Play and "To Task"
// under Zoom repeat the texts of IDS_MENU_PLAY_TASK and IDS_MENU_TO_TASK, so reword both places
// together.
const MenuTemplate kContextMenu{
    IDR_PLAYER_CONTEXT_MENU,
    {{0,
      u"Player",
      {{ID_PLAYER_PLAY_PAUSE, u"&Play/Pause\tSpace", {}},
       {0,
        u"&Play",
        {{ID_PLAYER_PLAY_TASK, u"&Task\tCtrl+Shift+Space", {}},
         {ID_PLAYER_PLAY_SELECTION, u"&Selection\tCtrl+Alt+Space", {}}}},
       {0, nullptr, {}},
       {0,
        u"&Create",
        {{IDC_PLAYER_CREATE_TASK, u"Selection As &Task...\tCtrl+T", {}},
         {IDC_PLAYER_CREATE_CLIP, u"&Video Clip...\tCtrl+Shift+V", {}},
         {IDC_PLAYER_CREATE_MARKER, u"&Marker...\tCtrl+M", {}}}},
       {ID_ADD_SELECTION_TO_TASK, u"Add &Selection to Task", {}},
       {ID_REMOVE_SELECTION_FROM_TASK, u"Remove Selec&tion From Task", {}},
       {0, nullptr, {}},
       {0,
        u"Se&lection",
        {{IDC_PLAYER_SEL_START, u"Set Select&ion Start", {}}, {IDC_PLAYER_SEL_END, u"Set Selecti&on End", {}}}},
       {IDC_PLAYER_STEP_BACK, u"Step &Back", {}},
       {IDC_PLAYER_STEP_FORWARD, u"Step &Forward", {}},
       {0,
        u"Skip &Forward",
        {{ID_SKIP_FORWARD_1, u"&1 second\tCtrl+1", {}},
         {ID_SKIP_FORWARD_2, u"&2 seconds\tCtrl+2", {}},
         {ID_SKIP_FORWARD_5, u"&5 seconds\tCtrl+3", {}},
         {ID_SKIP_FORWARD_10, u"1&0 seconds\tCtrl+4", {}}}},
       {0,
        u"Skip Bac&k",
        {{ID_SKIP_BACK_1, u"&1 second\tCtrl+Shift+1", {}},
         {ID_SKIP_BACK_2, u"&2 seconds\tCtrl+Shift+2", {}},
         {ID_SKIP_BACK_5, u"&5 seconds\tCtrl+Shift+3", {}},
         {ID_SKIP_BACK_10, u"1&0 seconds\tCtrl+Shift+4", {}}}},
       {ID_PLAYER_JUMP, u"&Jump to Time...", {}},
       {0, nullptr, {}},
       {0,
        u"&Zoom",
        {{IDC_PLAYER_ZOOM_IN, u"&Zoom In\t+", {}},
         {IDC_PLAYER_ZOOM_OUT, u"Zoom &Out\t-", {}},
         {ID_PLAYER_ZOOM_PLAYHEAD, u"Zoom to Pla&yhead Position\tCtrl+Shift+Plus", {}},
         {ID_PLAYER_ZOOM_SELECTION, u"Zoom to Selectio&n\tCtrl+Alt+Plus", {}},
         {ID_PLAYER_ZOOM_ITEM2, u"To &Task\tCtrl+Plus", {}},
         {ID_PLAYER_ZOOM_ENTIRE, u"Zoom to &Entire Recording\tCtrl+Minus", {}}}},
       {ID_FILTER_MARKERS, u"Filter Mar&kers on Timeline...", {}}}}}};

// Play/Pause, the two Step commands and Jump to Time carry the same ids and texts as in
// kContextMenu, so both menus lead to the same commands and should be reworded together. Previous
// Frame uses R as its access key because P is taken by Play/Pause.
const MenuTemplate kPictureMenu{IDR_PLAYER_PICTURE_MENU,
                                {{0,
                                  u"Picture",
                                  {{ID_PLAYER_PLAY_PAUSE, u"&Play/Pause\tSpace", {}},
                                   {ID_SAVE_SCREEN_FRAME, u"Save Video Fra&me As...", {}},
                                   {0, nullptr, {}},
                                   {ID_PLAYER_PREV_FRAME, u"P&revious Frame", {}},
                                   {ID_PLAYER_NEXT_FRAME, u"&Next Frame", {}},
                                   {IDC_PLAYER_STEP_BACK, u"Step &Back", {}},
                                   {IDC_PLAYER_STEP_FORWARD, u"Step &Forward", {}},
                                   {ID_PLAYER_JUMP, u"&Jump to Time...", {}},
                                   {0, nullptr, {}},
                                   {ID_PLAYER_PIP_POSITION, u"&Adjust Default PIP Position...", {}},
                                   {IDC_PLAYER_SHRINK, u"S&hrink to Fit", {}}}}}};

// The variable exists so that its initializer runs: the lambda is called once, during static
// initialization, without any explicit call. Objects in one source file are initialized in the
// order they are defined, so this must stay below the menus; placed above them, it could read a
// template that is not yet constructed.
const bool kMenusRegistered = [] {
    // A menu takes part only if its address is in this list; defining another template above is
    // not enough. An id that already has a template keeps it, so the first registration wins and a
    // second one for the same id is skipped. Plain pointers are handed over, which works because
    // the templates have static storage and outlive this call.
    for (const MenuTemplate* menu :
         {&kFilterMenu, &kMarkerMenu, &kVideoClipMenu, &kTaskMenu, &kContextMenu, &kPictureMenu})
        if (!FindMenuTemplate(menu->id))
            RegisterMenuTemplate(menu);
    // The value is true even if each menu was skipped, so it says nothing about which templates
    // are in use.
    return true;
}();

} // namespace
