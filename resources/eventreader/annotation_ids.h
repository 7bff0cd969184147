// String ids of the TavexEventReader library for markers and tasks: their
// columns, actions, criteria sentences, validation and folder messages.
#pragma once

// Criteria sentences and validation of markers and tasks. The words they
// share with the record kinds (All, Specific, with, or, the, text and the
// criteria message 127) are in eventreader_ids.h.
constexpr unsigned IDS_ANN_SELECT_PLACE = 126;
constexpr unsigned IDS_ANN_SELECT_MARKER_TYPE = 128;
constexpr unsigned IDS_ANN_MARKERS = 129;
constexpr unsigned IDS_ANN_BY_MULTIPLE_CREATORS = 130;
constexpr unsigned IDS_ANN_CREATED_BY = 131;
constexpr unsigned IDS_ANN_OF_MULTIPLE_TYPES = 132;
constexpr unsigned IDS_ANN_OF_MARKER_TYPE = 133;
constexpr unsigned IDS_ANN_IN_THE_MARKER = 136;
constexpr unsigned IDS_ANN_NAME = 137;
constexpr unsigned IDS_ANN_NOTES = 138;
constexpr unsigned IDS_ANN_CREATED_IN = 139;
constexpr unsigned IDS_ANN_PLACE_MANAGER = 140;
constexpr unsigned IDS_ANN_PLACE_OBSERVER = 141;
constexpr unsigned IDS_ANN_TASKS = 373;
constexpr unsigned IDS_ANN_TYPES_SELECTED = 376;
constexpr unsigned IDS_ANN_TYPE_IS = 377;
constexpr unsigned IDS_ANN_UNKNOWN_TYPE = 378;
constexpr unsigned IDS_ANN_ANY_SCORE = 379;
constexpr unsigned IDS_ANN_SCORE_OF = 380;
constexpr unsigned IDS_ANN_SCORE_VALUES_SELECTED = 381;
constexpr unsigned IDS_ANN_SCORE_SINGLE_SELECTED = 382;
constexpr unsigned IDS_ANN_SELECT_SCORE = 383;
constexpr unsigned IDS_ANN_SELECT_CREATOR = 384;
constexpr unsigned IDS_ANN_NONE_SELECTED = 385;

// A new marker's name, and the question when an edit names a new folder.
constexpr unsigned IDS_ANN_DEFAULT_MARKER_NAME = 165;
constexpr unsigned IDS_ANN_CREATE_FOLDER = 166;
constexpr unsigned IDS_ANN_FOLDER_ROOT_MARKERS = 167;
constexpr unsigned IDS_ANN_FOLDER_INVALID = 168;
constexpr unsigned IDS_ANN_FOLDER_ROOT_TASKS = 364;

// Result-list columns of markers and tasks: titles and values.
constexpr unsigned IDS_ANN_COLUMN_NAME = 207;
constexpr unsigned IDS_ANN_COLUMN_NOTES = 208;
constexpr unsigned IDS_ANN_COLUMN_CREATOR = 209;
constexpr unsigned IDS_ANN_COLUMN_MARKER_TYPE = 210;
constexpr unsigned IDS_ANN_COLUMN_DEFINITION = 211;
constexpr unsigned IDS_ANN_COLUMN_CREATED_IN = 212;
constexpr unsigned IDS_ANN_VALUE_MARKER = 213;
constexpr unsigned IDS_ANN_VALUE_OBSERVER = 214;
constexpr unsigned IDS_ANN_VALUE_RECORDER = 215;
constexpr unsigned IDS_ANN_VALUE_MANAGER = 216;
constexpr unsigned IDS_ANN_COLUMN_ACTION = 365;
constexpr unsigned IDS_ANN_COLUMN_SCORE = 366;
constexpr unsigned IDS_ANN_START_TASK = 367;
constexpr unsigned IDS_ANN_PAUSE_TASK = 368;
constexpr unsigned IDS_ANN_RESUME_TASK = 369;
constexpr unsigned IDS_ANN_END_TASK = 370;
constexpr unsigned IDS_ANN_VALUE_TASK = 374;
constexpr unsigned IDS_ANN_SCORE_NOT_SET = 375;
