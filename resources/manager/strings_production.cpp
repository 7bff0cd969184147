// Texts of the Present frame and the production.
#include <platform/win/StringTable.h>

#include <resources/manager/production_ids.h>

// Gives the production commands, wizard pages, progress and final report their US English wording.
// The ID_ rows are keyed by command and hold two texts split by a newline, a long prompt and then
// a short tooltip, as MFC does. Report and option rows are fragments to be joined, so their tabs
// and leading line breaks are part of the layout; IDS_OPT_EVERY with 15 and IDS_OPT_FRAMES gives
// "Every 15 frames". A doubled percent sign prints one: 2, 5, 40 gives "Rendering video 2 of 5 -
// 40%". IDS_QVXC_PIP_TIP contains HTML markup and quotes the wording of IDS_OPT_FULL_MOTION, so
// keep those two in step.
TAVEX_STRING_TABLE(
    LANG_ENGLISH_US,
    {
        {ID_PRODUCE_HIGHLIGHT_VIDEO, u"Create a highlight video for distribution\nProduce Highlight Video"},
        {ID_PRODUCE_CLIPS, u"Produce the selected clips out of the Clip Bin\nProduce Clips"},
        {ID_VORU_ZID_IZID, u"Package highlight video as an executable file\nVoru zid Izid"},
        {ID_TOGGLE_SHRINK_TO_FIT, u"Shrink screen video to fit inside player\nToggle Shrink to Fit"},
        {IDS_PRODUCTION_FAILED,
         u"The video production failed. This is most likely because the system is out of memory.  Try closing "
         u"other programs, or change the production settings, and produce the video again."},
        {IDS_PRODUCTION_FAILURE_TITLE, u"Production Failure"},
        {IDS_REPORT_PRODUCTION_TIME, u"\r\n\r\nProduction time:\t%s"},
        {IDS_NO_PRODUCED_AVI_TITLE, u"Produced AVI Does Not Exist"},
        {IDS_NO_PRODUCED_AVI,
         u"The produced AVI file does not exist.  The selected codec may not support the current production "
         u"settings.  Either pick a new codec or change the production settings."},
        {IDS_UNKNOWN, u"Unknown"},
        {IDS_RESULTS_SUMMARY, u"Videos produced:\t%d\nProduction time:\t\t%s"},
        {IDS_PRODUCTION_WIZARD, u"Production Wizard"},
        {IDS_UNABLE_TO_SAVE_FILE,
         u"Unable to save file: %s.\r\n\r\nMedia Player or some other application may have this file "
         u"open.\r\nPlease close any application using this file, then click Retry."},
        {IDS_SAVE_RENDERED_PART, u"Save video rendered to this point?"},
        {IDS_CONFIRM_CANCEL, u"Are you sure you want to cancel?"},
        {IDS_UNABLE_TO_LAUNCH_PLAYER,
         u"Unable to launch video player (0x%X) for \"%s\".\n\nThere may be no program on your system capable of "
         u"playing a file with this extension.\nPlease install the latest version of Windows Media Player to "
         u"correct this."},
        {IDS_RENDERING_VIDEO_OF, u"Rendering video %d of %d - %d%%"},
        {IDS_RENDERING, u"Rendering"},
        {IDS_VIDEO_LENGTH, u"Video Length:"},
        {IDS_PLAY, u"Play"},
        {IDS_PRESENT_TREE_NO_EDIT,
         u"The Present Project pane is used for navigation and does not support editing your project "
         u"items.\n\nUse the Analyze Project pane to edit or organize items in your project."},
        {IDS_FATAL_PRODUCTION_ERROR,
         u"A fatal error occurred during production.  The entire video may not have been produced."},
        {IDS_VIDEO_PLAYER_TITLE, u"Video Player"},
        {IDS_DETAILS_TITLE, u"Details"},
        {IDS_REPORT_FILES_CREATED, u"Files created:\t"},
        {IDS_REPORT_DURATION, u"\r\n\r\nContent duration:\t%s"},
        {IDS_REPORT_SIZE, u"\r\n\r\nContent size:\t"},
        {IDS_REPORT_OPTIONS, u"\r\n\r\nProduction options:\r\n"},
        {IDS_OPT_VIDEO_CODEC, u"Video Codec:\t"},
        {IDS_OPT_COLORS, u"Colors:\t\t"},
        {IDS_OPT_AUTOMATIC, u"Automatic"},
        {IDS_OPT_HIGH_COLOR, u"High Color (16-bit)"},
        {IDS_OPT_TRUE_COLOR_32, u"True Color+ (32-bit)"},
        {IDS_OPT_TRUE_COLOR, u"True Color (24-bit)"},
        {IDS_OPT_FRAME_RATE, u"Frame Rate:\t"},
        {IDS_OPT_SIZE, u"Size:\t\t"},
        {IDS_OPT_LARGEST, u"Largest"},
        {IDS_OPT_UNCOMPRESSED, u"Full Frames (Uncompressed)"},
        {IDS_OPT_HZ, u"Hz"},
        {IDS_OPT_BIT, u"Bit"},
        {IDS_OPT_KBS, u"KB/s"},
        {IDS_OPT_STEREO, u"Stereo"},
        {IDS_OPT_MONO, u"Mono"},
        {IDS_OPT_PCM, u"PCM (uncompressed audio)"},
        {IDS_OPT_NO_AUDIO, u"No Audio"},
        {IDS_OPT_AUDIO_CODEC, u"Audio Codec:\t"},
        {IDS_OPT_AUDIO_FORMAT, u"Audio Format:\t"},
        {IDS_OPT_INTERLEAVE, u"Interleave Audio:\t"},
        {IDS_OPT_EVERY, u"Every %d %s"},
        {IDS_OPT_FRAMES, u"frames"},
        {IDS_OPT_SECONDS, u"seconds"},
        {IDS_OPT_DISABLED, u"Disabled"},
        {IDS_OPT_INVALID, u"Invalid Parameter"},
        {IDS_OPT_LOSSLESS, u"Lossless Video"},
        {IDS_OPT_FULL_MOTION, u"Full Motion Video"},
        {IDS_WIZ_CHOOSE_TITLE, u"Storyboards to Produce"},
        {IDS_WIZ_CHOOSE_SUBTITLE,
         u"Select the storyboards you want to produce.  Each storyboard will be produced as an individual video file."},
        {IDS_WIZ_SETUP_TITLE, u"Video Encoding Options"},
        {IDS_WIZ_SETUP_SUBTITLE, u"Select the settings for saving your video. Choose a preconfigured option or create "
                                 u"a custom production profile."},
        {IDS_WIZ_SIZE_TITLE, u"Video Size"},
        {IDS_WIZ_SIZE_SUBTITLE, u"Select the size of the video to produce."},
        {IDS_WIZ_FINISH_TITLE, u"Produce Video"},
        {IDS_WIZ_FINISH_SUBTITLE, u"Select a folder and file name for the video you are producing. Click the Finish "
                                  u"button to produce your video."},
        {IDS_WIDTH_ZERO, u"Width must be greater than 0"},
        {IDS_HEIGHT_ZERO, u"Height must be greater than 0"},
        {IDS_INTERLEAVE_ZERO, u"Interleave rate must be greater than 0"},
        {IDS_ACM_METRICS_FAILED, u"acmMetrics failed"},
        {IDS_BROWSE_PROJECT_FOLDER, u"Browse for project folder"},
        {IDS_AUDIO_SETUP, u"Audio Setup"},
        {IDS_UNABLE_TO_CHOOSE_AUDIO, u"Unable to choose audio format"},
        {IDS_AUDIO_CODEC_REFUSED, u"Unable to choose audio format.\r\nNote that some audio codecs may not allow this "
                                  u"tool to use them for compression."},
        {IDS_AUDIO_CODEC_ASF,
         u"Unable to choose audio format.\r\nNOTE: Microsoft's Windows Media v7 and later only allows the ACELP.net "
         u"audio codec to create Windows Media v7 and later Video/Audio files.\r\nTherefore, you must choose an "
         u"alternative audio codec to create ASF files encoded with the QVXC video codec.\r\nA good alternative is "
         u"the GSM 6.10 audio codec."},
        {IDS_QVXC_PIP_TIP,
         u"You have chosen to use the QVXC codec for your video that uses the Picture-In-Picture feature. While QVXC "
         u"will give you the best possible quality video, it can produce rather large file sizes when used on "
         u"full-motion video from your camera.<BR>QVXC was designed for screen video only. If file size is of higher "
         u"concern to you than video quality, you <I>may</I> wish to try another choice such as <B>Full Motion "
         u"Video</B>. When producing a video with no PIP, QVXC will still be the best choice."},
    })
