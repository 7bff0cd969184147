// String ids of TavexPlay (its own numbering: the program and the plug-in
// libraries use the same numbers for other texts).
#pragma once

constexpr unsigned IDS_PLAYER_AUDIO_CODEC = 10201;
constexpr unsigned IDS_PLAYER_UNABLE_TO_OPEN = 10202;
constexpr unsigned IDS_PLAYER_AVIERR_BADFORMAT = 10203;
constexpr unsigned IDS_PLAYER_AVIERR_MEMORY = 10204;
constexpr unsigned IDS_PLAYER_AVIERR_FILEREAD = 10205;
constexpr unsigned IDS_PLAYER_AVIERR_FILEOPEN = 10206;
constexpr unsigned IDS_PLAYER_CLASS_NOT_REGISTERED = 10207;
constexpr unsigned IDS_PLAYER_NO_VIDEO_CODEC = 10208;
constexpr unsigned IDS_PLAYER_NO_VIDEO_CODEC_TAIL = 10209;
constexpr unsigned IDS_PLAYER_NO_STREAM = 10210;
constexpr unsigned IDS_PLAYER_DV_NOTE = 10240;
constexpr unsigned IDS_PLAYER_SAVE_PATH_TOO_LONG = 10402;
constexpr unsigned IDS_PLAYER_OPEN_PATH_TOO_LONG = 10403;
constexpr unsigned IDS_PLAYER_BAD_EXTENSION = 10404;
constexpr unsigned IDS_PLAYER_LONG_NAME_NOTE = 10405;
constexpr unsigned IDS_PLAYER_WORD_PLAY = 57346;
constexpr unsigned IDS_PLAYER_WORD_OPEN = 57347;
constexpr unsigned IDS_PLAYER_WORD_DELETE = 57348;
constexpr unsigned IDS_PLAYER_FILE_NOT_FOUND = 57352;
constexpr unsigned IDS_PLAYER_LARGE_FILE = 57667;
constexpr unsigned IDS_PLAYER_NOT_AVI = 57668;
