// Texts of the media graph layer and of the image loader (ids in media_ids.h).
#include <platform/win/StringTable.h>

#include <resources/manager/media_ids.h>

// clang-format off
TAVEX_STRING_TABLE(LANG_ENGLISH_US,
                   {
                       {IDS_IMAGE_STREAM_CREATE_FAILED, u"Failed to create stream on global memory!"},
                       {IDS_IMAGE_STREAM_SAVE_FAILED, u"Failed to save to stream!"},
                       {IDS_IMAGE_STREAM_SIZE_FAILED, u"Failed to get the size of the stream!"},
                       {IDS_IMAGE_STREAM_SEEK_FAILED, u"Failed to move the file pointer to the beginning of the stream!"},
                       {IDS_MEDIA_UNABLE_TO_SAVE, u"Unable to save file: %s.\r\n\r\nMedia Player or some other application may have this file open.\r\nPlease close any application using this file, then hit Retry."},
                       {IDS_MEDIA_MOVIE_LENGTH, u"Movie Length:"},
                       {IDS_MEDIA_RENDERING_MOVIE, u"Rendering Movie"},
                       {IDS_MEDIA_NO_VIDEO_COMPRESSOR, u"Error: Unable to hook up video compressor."},
                       {IDS_MEDIA_SPLIT_IN_TRANSITION, u"You cannot split a clip during a transition"},
                       {IDS_MEDIA_SPLIT_LAST_FRAME, u"Splitting the last frame of a clip is not a valid action."},
                       {IDS_MEDIA_NARRATION_FILTER, u"Wave Sound Files (*.wav)|*.wav||"},
                       {IDS_MEDIA_NARRATION_SAVE_TITLE, u"Save Narration As"},
                       {IDS_MEDIA_NARRATION_ON_TIMELINE, u"That file is currently in use on your timeline.  Please choose a different file name."},
                       {IDS_MEDIA_NARRATION_HELD_FOR_UNDO, u"This file is still in use by this program in order to support undo operations.  Please choose a different file name."},
                       {IDS_MEDIA_NARRATION_DISCARD, u"Are you sure you want to delete the current narration?"},
                       {IDS_MEDIA_FILE_MISSING, u"Error: File %s no longer exists."},
                       {IDS_MEDIA_AUDIO_FORMAT, u"\n\nAudio Format:"},
                       {IDS_MEDIA_AUDIO_RATE, u"\nRate:\t\t%.03f kHz"},
                       {IDS_MEDIA_AUDIO_SAMPLE, u"\nSample:\t\t%d Bit"},
                       {IDS_MEDIA_AUDIO_CHANNELS, u"\nChannels:\t%s"},
                       {IDS_MEDIA_MONO, u"Mono"},
                       {IDS_MEDIA_STEREO, u"Stereo"},
                       {IDS_MEDIA_FORMAT, u"\nFormat:\t\t%s"},
                       {IDS_MEDIA_FORMAT_UNKNOWN, u"\nFormat:\t\tUnknown"},
                       {IDS_MEDIA_NO_AUDIO, u"\n\nAudio Format:\nNo Audio"},
                       {IDS_MEDIA_FULL_FRAMES, u"Full Uncompressed Frames"},
                       {IDS_MEDIA_VIDEO_FORMAT, u"\n\nVideo Format:"},
                       {IDS_MEDIA_VIDEO_WIDTH, u"\nWidth:\t\t%d"},
                       {IDS_MEDIA_VIDEO_HEIGHT, u"\nHeight:\t\t%d"},
                       {IDS_MEDIA_COLORS, u"\nColors:\t\t%d"},
                       {IDS_MEDIA_COLORS_16M, u"\nColors:\t\t16M"},
                       {IDS_MEDIA_COLORS_TRUE, u"\nColors:\t\tTrue Color"},
                       {IDS_MEDIA_FRAMES, u"\nFrames:\t\t%d"},
                       {IDS_MEDIA_FRAME_RATE, u"\nRate:\t\t%2.2f Frames/Second"},
                       {IDS_MEDIA_NO_VIDEO, u"\n\nVideo Format:\nNone"},
                       {IDS_MEDIA_LENGTH, u"\nLength:\t\t%s"},
                       {IDS_MEDIA_SIZE, u"\nSize:\t\t"},
                       {IDS_MEDIA_MODIFIED, u"\nModified:\t\t"},
                   })
// clang-format on
