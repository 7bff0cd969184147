// Numbers of the Analyze workspace's texts, controls and messages.
#pragma once

// Note dialogs
constexpr unsigned IDS_NOTE_DELETE_QUESTION = 144;
constexpr unsigned IDS_NOTE_OVERWRITE_QUESTION = 145;
constexpr unsigned IDS_NOTE_RECORD_TIP = 348;
constexpr unsigned IDS_NOTE_PLAY_TIP = 355;
constexpr unsigned IDS_NOTE_STOP_TIP = 358;
constexpr unsigned IDS_FOLDER_IN_FOLDER = 678;
constexpr unsigned IDS_MARKERS_WORD = 168;
constexpr unsigned IDS_MARKER_WORD = 386;
constexpr unsigned IDS_DEFAULT_MARKER_NAME = 191;
constexpr unsigned IDS_VIDEO_CLIP_WORD = 147;
// Tree
constexpr unsigned IDS_NEW_FOLDER = 980;
constexpr unsigned IDS_BAD_FOLDER_NAME = 981;
constexpr unsigned IDS_READ_ONLY_TREE = 383;
constexpr unsigned IDS_DELETE_FOLDER_CONTENTS = 803;
constexpr unsigned IDS_FOLDER_WORD = 804;
constexpr unsigned IDS_FOLDERS_WORD = 805;
constexpr unsigned IDS_MOVE_MARKER_TO = 294;
constexpr unsigned IDS_FOLDER_HOLDS_RECORDINGS = 175;
constexpr unsigned IDS_STUDY_TOOLTIP = 140;
constexpr unsigned IDS_SESSION_FOLDER_TOOLTIP = 588;
constexpr unsigned IDS_TASKS_WORD = 883;
constexpr unsigned IDS_GRAPHS_FOLDER = 993;
