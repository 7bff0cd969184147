// String-table ids of the media graph layer and of the image loader
// (TavexManager's tables).
#pragma once

#include <platform/win/WinTypes.h>

// Image loader: copying a picture through a memory stream
constexpr UINT IDS_IMAGE_STREAM_CREATE_FAILED = 443;
constexpr UINT IDS_IMAGE_STREAM_SAVE_FAILED = 444;
constexpr UINT IDS_IMAGE_STREAM_SIZE_FAILED = 445;
constexpr UINT IDS_IMAGE_STREAM_SEEK_FAILED = 446;

// Engine edits and narration
constexpr UINT IDS_MEDIA_UNABLE_TO_SAVE = 10900;
constexpr UINT IDS_MEDIA_SPLIT_IN_TRANSITION = 10903;
constexpr UINT IDS_MEDIA_SPLIT_LAST_FRAME = 10904;
constexpr UINT IDS_MEDIA_NARRATION_FILTER = 10928;
constexpr UINT IDS_MEDIA_NARRATION_SAVE_TITLE = 10929;
constexpr UINT IDS_MEDIA_NARRATION_ON_TIMELINE = 10930;
constexpr UINT IDS_MEDIA_NARRATION_HELD_FOR_UNDO = 10931;
constexpr UINT IDS_MEDIA_NARRATION_DISCARD = 10932;

// Production file writer
constexpr UINT IDS_MEDIA_MOVIE_LENGTH = 10901;
constexpr UINT IDS_MEDIA_RENDERING_MOVIE = 10902;
constexpr UINT IDS_MEDIA_NO_VIDEO_COMPRESSOR = 10944;

// File properties report (QVXDShow::GetFileProperties)
constexpr UINT IDS_MEDIA_FILE_MISSING = 10905;
constexpr UINT IDS_MEDIA_AUDIO_FORMAT = 10906;
constexpr UINT IDS_MEDIA_AUDIO_RATE = 10907;
constexpr UINT IDS_MEDIA_AUDIO_SAMPLE = 10908;
constexpr UINT IDS_MEDIA_AUDIO_CHANNELS = 10909;
constexpr UINT IDS_MEDIA_MONO = 10910;
constexpr UINT IDS_MEDIA_STEREO = 10911;
constexpr UINT IDS_MEDIA_FORMAT = 10912;
constexpr UINT IDS_MEDIA_FORMAT_UNKNOWN = 10913;
constexpr UINT IDS_MEDIA_NO_AUDIO = 10914;
constexpr UINT IDS_MEDIA_FULL_FRAMES = 10915;
constexpr UINT IDS_MEDIA_VIDEO_FORMAT = 10916;
constexpr UINT IDS_MEDIA_VIDEO_WIDTH = 10917;
constexpr UINT IDS_MEDIA_VIDEO_HEIGHT = 10918;
constexpr UINT IDS_MEDIA_COLORS = 10919;
constexpr UINT IDS_MEDIA_COLORS_16M = 10920;
constexpr UINT IDS_MEDIA_COLORS_TRUE = 10921;
constexpr UINT IDS_MEDIA_FRAMES = 10922;
constexpr UINT IDS_MEDIA_FRAME_RATE = 10923;
constexpr UINT IDS_MEDIA_NO_VIDEO = 10924;
constexpr UINT IDS_MEDIA_LENGTH = 10925;
constexpr UINT IDS_MEDIA_SIZE = 10926;
constexpr UINT IDS_MEDIA_MODIFIED = 10927;
// The file errors of the SWF Writer's controller copy (the filter library
// reads them from the program's table).
constexpr UINT IDS_SWF_FILE_ERROR_CAPTION = 10947;
constexpr UINT IDS_SWF_FILE_ERROR = 10948;
constexpr UINT IDS_SWF_FILE_NOT_FOUND = 10949;
constexpr UINT IDS_SWF_FILE_READ_ERROR = 10950;
constexpr UINT IDS_SWF_FILE_WRITE_ERROR = 10951;
