// String table of TavexPlay. Only English ships.
#include <resources/player/player_ids.h>

#include <platform/win/StringTable.h>

TAVEX_STRING_TABLE(
    LANG_ENGLISH_US,
    {
        {IDS_PLAYER_AUDIO_CODEC,
         u"Unable to find a suitable codec to decompress the audio stream.\r\nYou will not be able to hear the audio."},
        {IDS_PLAYER_UNABLE_TO_OPEN, u"Unable to open"},
        {IDS_PLAYER_AVIERR_BADFORMAT,
         u"The file couldn't be read, indicating a corrupt file or an unrecognized format."},
        {IDS_PLAYER_AVIERR_MEMORY, u"The file could not be opened because of insufficient memory."},
        {IDS_PLAYER_AVIERR_FILEREAD, u"A disk error occurred while reading the file."},
        {IDS_PLAYER_AVIERR_FILEOPEN, u"A disk error occurred while opening the file."},
        {IDS_PLAYER_CLASS_NOT_REGISTERED, u"AVI file class not registered."},
        {IDS_PLAYER_NO_VIDEO_CODEC, u"Unable to find a suitable codec"},
        {IDS_PLAYER_NO_VIDEO_CODEC_TAIL,
         u"to decompress the video stream.\r\n You will not be able to view the movie."},
        {IDS_PLAYER_NO_STREAM, u"Could not open an audio or a video stream in the file\r\n%s."},
        {IDS_PLAYER_DV_NOTE, u"NOTE: DV AVI files are currently not supported."},
        {IDS_PLAYER_SAVE_PATH_TOO_LONG,
         u"The file '%s' cannot be saved because the path is too long.  Please use a shorter path."},
        {IDS_PLAYER_OPEN_PATH_TOO_LONG,
         u"The file '%s' cannot be opened because the path is too long.  Please use a shorter path."},
        {IDS_PLAYER_BAD_EXTENSION,
         u"The file '%1' does not end with a valid extension.  The extension must be one of the following: %2"},
        {IDS_PLAYER_LONG_NAME_NOTE,
         u"NOTE: When using long file names, the path you supply may be truncated by Windows causing your extension "
         u"to be missing or invalid.  If this is the case, please use a shorter path."},
        {IDS_PLAYER_WORD_PLAY, u"Play"},
        {IDS_PLAYER_WORD_OPEN, u"Open"},
        {IDS_PLAYER_WORD_DELETE, u"Delete"},
        {IDS_PLAYER_FILE_NOT_FOUND, u"File not found: %s"},
        {IDS_PLAYER_LARGE_FILE, u"Warning: This file is larger than 1GB and may not play correctly."},
        {IDS_PLAYER_NOT_AVI,
         u"The file '%s' does not end with a valid extension.  The extension must be one of the following: .avi"},
    });
