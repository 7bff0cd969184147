// String ids of TavexPlay (its own numbering: the program and the plug-in
// libraries use the same numbers for other texts).
#pragma once

#include <platform/win/CommandIds.h> // ID_FILE_OPEN, ID_FILE_CLOSE, ID_APP_ABOUT, ID_APP_EXIT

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

// The frame's menu and accelerators.
constexpr unsigned IDR_PLAYER_FRAME = 100;

// Commands of menu 100, accelerators 100 and toolbar 101.
constexpr unsigned ID_PLAYER_STOP = 32768;
constexpr unsigned ID_PLAYER_BEGINNING = 32769;
constexpr unsigned ID_PLAYER_REWIND = 32770;
constexpr unsigned ID_PLAYER_FORWARD = 32771;
constexpr unsigned ID_PLAYER_END = 32772;
constexpr unsigned ID_PLAYER_PLAY = 32773;
constexpr unsigned ID_PLAYER_PAUSE = 32774;
constexpr unsigned ID_PLAYER_PLAYPAUSE = 32775;
constexpr unsigned ID_PLAYER_VOLUME_UP = 32776;
constexpr unsigned ID_PLAYER_VOLUME_DOWN = 32777;
constexpr unsigned ID_PLAYER_MUTE = 32778;
constexpr unsigned ID_PLAYER_FULLSCREEN = 32779;
constexpr unsigned ID_PLAYER_ESCAPE = 32780;
constexpr unsigned ID_PLAYER_REPEAT = 32781;
constexpr unsigned ID_PLAYER_ALWAYS_ON_TOP = 32782;
constexpr unsigned ID_PLAYER_SLIDER = 32783;
constexpr unsigned ID_PLAYER_SEP_SLIDER = 32784;
constexpr unsigned ID_PLAYER_SEP_EXIT = 32785;
constexpr unsigned ID_PLAYER_FRAME_BACK = 32786;
constexpr unsigned ID_PLAYER_FRAME_FORWARD = 32787;
constexpr unsigned ID_PLAYER_SEP_VOLUME = 32788;
constexpr unsigned ID_PLAYER_VOLUME = 32789;

constexpr unsigned IDS_PLAYER_STATE_INDICATOR = 2000;
constexpr unsigned IDS_PLAYER_OPENING = 2001;
constexpr unsigned IDS_PLAYER_STOPPED = 2002;
constexpr unsigned IDS_PLAYER_PAUSED = 2003;
constexpr unsigned IDS_PLAYER_PLAYING = 2004;
constexpr unsigned IDS_PLAYER_TIME_INDICATOR = 2005;
constexpr unsigned IDS_PLAYER_TITLE = 57344;
constexpr unsigned IDS_PLAYER_FULL_SCREEN = 57349;
constexpr unsigned IDS_PLAYER_ESC = 57350;
constexpr unsigned IDS_PLAYER_ALT_ENTER = 57351;
constexpr unsigned IDS_PLAYER_OPEN_FILTER = 57354;
constexpr unsigned IDS_PLAYER_OPEN_TITLE = 57355;
constexpr unsigned IDS_PLAYER_EXIT_ITEM = 57356;
constexpr unsigned IDS_PLAYER_SEEKING = 57666;
constexpr unsigned IDD_PLAYER_ABOUT = 200;
constexpr unsigned IDB_PLAYER_BACKGROUND = 102;
