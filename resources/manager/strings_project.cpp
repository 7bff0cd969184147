// Texts of the project and recording model.
#include <platform/win/StringTable.h>

#include <resources/manager/project_ids.h>

// Combines default names for new project items with the messages for opening, saving, importing
// and recovering recordings. Some rows are values rather than prose: a font face in
// IDS_TITLE_FONT_FACE and a file name in IDS_RECORDING_STUDY_CONFIG_FILE, which translation must
// leave alone. Three folder errors share one wording, so only the id tells them apart.
// IDS_RECORDING_CODEC_WARNING takes the codec name, then the kind of media;
// IDS_RECORDING_SCREEN_VIDEO is lower case because it fits mid-sentence, as in "used to record the
// screen video was not found". Adjacent literals join without a space, so each piece must carry
// its own.
TAVEX_STRING_TABLE(
    LANG_ENGLISH_US,
    {
        {IDS_DEFAULT_STORYBOARD_NAME, u"Storyboard"},
        {IDS_DEFAULT_SEGMENT_NAME, u"Segment"},
        {IDS_DEFAULT_STUDY_FOLDER, u"Recordings"},
        {IDS_DEFAULT_STUDY_NAME, u"Study"},
        {IDS_CONVERTED_SEGMENTS_FOLDER, u"Converted Segments"},
        {IDS_TITLE_FONT_FACE, u"Verdana"},
        {IDS_DEFAULT_TITLE_NAME, u"Title"},
        {IDS_DEFAULT_TITLE_DESCRIPTION, u"Description"},
        {IDS_TITLE_CLIP_TYPE, u"Title Clip"},

        {IDS_OPEN_SESSION_ERROR_TITLE, u"Error Opening Recording"},
        {IDS_CONFIRM_DELETE_RECORDING,
         u"Are you sure you want to delete this recording?\r\nAny analysis data associated with the recording will be "
         u"permanently lost.\r\nChoose Yes to delete the recording from the project or No to cancel."},
        {IDS_DELETE_RECORDING_FAILED, u"Failed to delete the recording from the project."},
        {IDS_COMPANION_FILE_DAMAGED,
         u"The file \"%s\" is damaged. What could be read from it is kept; the file itself has not been changed."},

        {IDS_RECOVERY_NEW_PROJECT_DELETED,
         u"Manager encountered a problem before the \"%s\" project was saved. Manager could not recover the associated "
         u"project files. Please recreate the project."},
        {IDS_RECOVERY_NEW_PROJECT_FAILED,
         u"Manager encountered a problem and cannot recover any \"%s\" project files. Please recreate the project."},
        {IDS_RECOVERY_PROJECT_RESTORED,
         u"Manager encountered a problem. Manager restored the \"%s\" project with the changes you made up to the last "
         u"time you saved the project."},
        {IDS_RECOVERY_PROJECT_FAILED,
         u"Manager encountered a problem attempting to restore \"%s\" project files. Please recreate the project."},

        {IDS_SESSIONERR_NO_ERROR, u"No error"},
        {IDS_SESSIONERR_NOT_OPEN, u"A recording is not open"},
        {IDS_SESSIONERR_PATHS_ALREADY_SET, u"The recording paths are already set"},
        {IDS_SESSIONERR_PATHS_NOT_SET, u"The recording paths are not set"},
        {IDS_SESSIONERR_NEEDS_SAVE, u"The recording needs to be saved"},
        {IDS_SESSIONERR_DAMAGED_FILE, u"The recording file is damaged, or is missing one of its accompanying "
                                      u"files.\nMake sure all of the accompanying "
                                      u"files (*.r02, *.r03, etc) are included (or available)."},
        {IDS_SESSIONERR_DOCUMENT_SET, u"The document is already set"},
        {IDS_SESSIONERR_TEMP_FILE_SET, u"The temporary file is already set"},
        {IDS_SESSIONERR_INVALID_PATH, u"An invalid path was specified"},
        {IDS_SESSIONERR_INVALID_PROJECT_PATH, u"The project path is invalid"},
        {IDS_SESSIONERR_PROJECT_CANNOT_SAVE, u"The project can't be saved"},
        {IDS_SESSIONERR_DISK_FULL, u"The disk is full"},
        {IDS_SESSIONERR_ALREADY_IMPORTED, u"This recording is already imported into this project."},
        {IDS_SESSIONERR_CREATE_FOLDER, u"Unable to create a folder for this recording."},
        {IDS_SESSIONERR_CREATE_RO_DATA, u"Unable to create a folder required for this recording."},
        {IDS_SESSIONERR_CREATE_MOD_DATA, u"Unable to create a folder required for this recording."},
        {IDS_SESSIONERR_CREATE_TMP_DATA, u"Unable to create a folder required for this recording."},
        {IDS_SESSIONERR_UNZIP, u"Unable to unzip the recording.\nMake sure all of the accompanying files (*.r02, "
                               u"*.r03, etc) are included (or "
                               u"available)."},
        {IDS_SESSIONERR_INVALID_STATE, u"Unable to open recording (invalid state detected)."},
        {IDS_SESSIONERR_NAME_GUID, u"Unable to give the recording a name (GUID)."},
        {IDS_SESSIONERR_FIND_GUID, u"Unable to find the recording name (GUID)."},
        {IDS_SESSIONERR_VALIDATE_GUID, u"The recording name (GUID) cannot be validated."},
        {IDS_SESSIONERR_OUT_OF_MEMORY, u"The system is out of memory"},
        {IDS_SESSIONERR_ENCRYPTION, u"The encryption string is invalid"},
        {IDS_SESSIONERR_INVALID_CONTENT,
         u"The recording contains invalid content. Please make sure the file was created with Tavex Recorder."},
        {IDS_SESSIONERR_CONFIG_FILE, u"The recording cannot be opened (internal configuration file error)."},
        {IDS_SESSIONERR_FILES_MISSING, u"Files are missing from the recording."},
        {IDS_SESSIONERR_LOAD_MARKERS, u"Unable to load the Markers for this recording."},
        {IDS_SESSIONERR_LOAD_SEGMENTS, u"Unable to load the Segments for this recording."},
        {IDS_SESSIONERR_LOAD_VIDEO_CLIPS, u"Unable to load the Video Clips for this recording."},
        {IDS_SESSIONERR_LOAD_TITLE_CLIPS, u"Unable to load the Title Clips for this recording."},
        {IDS_SESSIONERR_SAVE_MARKERS, u"Unable to save the Markers for this recording."},
        {IDS_SESSIONERR_SAVE_VIDEO_CLIPS, u"Unable to save the Video Clips for this recording."},
        {IDS_SESSIONERR_SAVE_TITLE_CLIPS, u"Unable to save the Title Clips for this recording."},
        {IDS_SESSIONERR_UNRECOGNIZED_DATA, u"Unable to save unrecognized data."},
        {IDS_SESSIONERR_HW_CONFIG_FILE,
         u"The recording cannot be opened (internal hardware configuration file error)."},
        {IDS_SESSIONERR_DELETE_CANCELLED, u"The deletion of the recording has been cancelled."},
        {IDS_SESSIONERR_DELETE_FILE, u"Unable to delete the file."},
        {IDS_SESSIONERR_FILE_EXISTS, u"The file already exists."},
        {IDS_SESSIONERR_CREATE_FILE, u"Can't create the file"},
        {IDS_SESSIONERR_IMPORT_CANCELLED, u"Importing of the recording was cancelled."},
        {IDS_SESSIONERR_INVALID_PASSWORD, u"An invalid password was entered."},
        {IDS_SESSIONERR_SCREEN_CODEC, u"Tavex Manager failed to load the screen video file(s).\nCheck that the proper "
                                      u"video codec is installed on this "
                                      u"computer."},
        {IDS_SESSIONERR_CAMERA_CODEC, u"Tavex Manager failed to load the camera video file(s).\nCheck that the proper "
                                      u"video codec is installed on this "
                                      u"computer."},
        {IDS_SESSIONERR_AUDIO_CODEC,
         u"Tavex Manager failed to load the audio file(s).\nCheck that the proper audio codec is installed on this "
         u"computer."},
        {IDS_SESSIONERR_FILE_NOT_FOUND, u"The file could not be found."},
        {IDS_SESSIONERR_UNSUPPORTED_VERSION, u"The file is an unsupported version."},
        {IDS_SESSIONERR_READ_FAILED, u"The data could not be read from the file."},
        {IDS_SESSIONERR_MEDIA_PARSE, u"Failed while parsing the audio/video file"},
        {IDS_SESSIONERR_SURVEY_DATA, u"Invalid data in Survey edits file"},
        {IDS_SESSIONERR_SURVEY_SAVE, u"Cannot save Survey edits file"},
        {IDS_RECORDING_CODEC_WARNING,
         u"Warning:\nThe exact codec named \"%s\" used to record the %s was not found on this machine.\nProceeding "
         u"could cause the recording to not playback correctly.\n\nDo you want to proceed?"},
        {IDS_RECORDING_SCREEN_VIDEO, u"screen video"},
        {IDS_RECORDING_OPENING, u"Opening Recording:\r\n      \"%s\""},
        {IDS_RECORDING_PARSING_MEDIA, u"Parsing media file"},
        {IDS_RECORDING_STUDY_CONFIG_FILE, u"StudyConfig.xml"},
        {IDS_GRAPH_FILE_UNREADABLE, u"Not every saved graph in \"%s\" could be read. The graphs read are shown; the "
                                    u"file is kept and set aside under a new name when the project is saved."},
    })
