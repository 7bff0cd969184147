// String-table ids of the clip bin and the storyboards (TavexManager's tables).
#pragma once

#include <platform/win/WinTypes.h>

// Clip bin.
constexpr UINT IDS_TASK_CLIP_CREATED = 380;
constexpr UINT IDS_TASK_CLIPS_CREATED = 1710;
constexpr UINT IDS_RECORDING_CLIP_CREATED = 779;
constexpr UINT IDS_ADD_CLIPS_TO_PROJECT = 379;
constexpr UINT IDS_DELETE_SELECTED_CLIPS = 780;
constexpr UINT IDS_COLUMN_CLIP_NAME = 789;
constexpr UINT IDS_COLUMN_RECORDING = 793;
constexpr UINT IDS_COLUMN_DURATION = 794;
constexpr UINT IDS_COLUMN_TEXT_NOTE = 795;
constexpr UINT IDS_COLUMN_FOLDER = 798;
constexpr UINT IDS_GROUP_VIDEO_CLIPS = 806;
constexpr UINT IDS_GROUP_GRAPHS = 816;
constexpr UINT IDS_COLUMN_STUDY = 1656;
constexpr UINT IDS_VIDEO_CLIP_BIN_TIP = 152;
constexpr UINT IDS_TITLE_CLIP_BIN_TIP = 150;
// The caption of the bin's form.
constexpr UINT IDS_CLIP_BIN_CAPTION = 1041;

// Storyboards: texts without a number of their own get ours.
constexpr UINT IDS_SB_DISABLE_FADE_IN = 1500;
constexpr UINT IDS_SB_ENABLE_FADE_IN = 1501;
constexpr UINT IDS_SB_DISABLE_FADE_OUT = 1502;
constexpr UINT IDS_SB_ENABLE_FADE_OUT = 1503;
constexpr UINT IDS_SB_DISABLE_TRANSITION = 1504;
constexpr UINT IDS_SB_ENABLE_TRANSITION = 1505;
constexpr UINT IDS_SB_CLIP_TIP = 1506;
constexpr UINT IDS_SB_COPY_ADDED = 1507;
constexpr UINT IDS_SB_TASK_CLIP_ADDED = 1508;
constexpr UINT IDS_SB_TASK_CLIPS_ADDED = 1509;
constexpr UINT IDS_SB_RECORDING_CLIP_ADDED = 1510;
constexpr UINT IDS_SB_CLEAR_QUESTION = 1511;
constexpr UINT IDS_SB_DELETE_QUESTION = 1512;
constexpr UINT IDS_SB_NAME_EXISTS = 1513;
constexpr UINT IDS_SB_NO_CLIP_MADE = 1514;
constexpr UINT IDS_BIN_NO_CLIP_MADE = 1515;
constexpr UINT IDS_SB_NOT_ACCEPTED = 1516;
