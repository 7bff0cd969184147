// String-table ids of the recording's plug-in host: binding messages, the
// search run, items and deleting a recording (TavexManager's tables).
#pragma once

#include <platform/win/WinTypes.h>

constexpr UINT IDS_SEARCHING_IN = 165;
constexpr UINT IDS_VIDEO_CLIP_NAME = 382;
constexpr UINT IDS_RUNNING_EVENT_FILTER = 397;
constexpr UINT IDS_DELETE_CLIPS_ON_STORYBOARDS = 470;
constexpr UINT IDS_DELETE_CLIP_ON_STORYBOARD = 471;
constexpr UINT IDS_DELETE_RECORDING_QUESTION = 558;
constexpr UINT IDS_READER_NOT_FOUND = 822;
constexpr UINT IDS_READER_OUT_OF_DATE = 853;
constexpr UINT IDS_READER_INSTALL_FROM = 858;
constexpr UINT IDS_READER_INSTALL = 859;
constexpr UINT IDS_READER_UPGRADE_FROM = 860;
constexpr UINT IDS_READER_UPGRADE = 861;
constexpr UINT IDS_READER_FILE_UNREADABLE = 862;
constexpr UINT IDS_READER_UPGRADE_STREAM = 863;
