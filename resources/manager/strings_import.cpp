// Texts of the recording import.
#include <platform/win/StringTable.h>

#include <resources/manager/import_ids.h>

// Supplies the import's progress, password and error texts and its file dialog filters. A filter
// pairs a visible label with a pattern, separated by a bar, so a new extension must be added to
// both halves, and to both the video and the all-files filter if it is a video type. The two
// filters with %s need the extension twice: "rdg" gives "(*.rdg)|*.rdg". Only the component
// archive filter carries the closing double bar; the others stop after their pattern.
TAVEX_STRING_TABLE(
    LANG_ENGLISH_US,
    {
        {IDS_IMPORTING_RECORDING, u"Importing Recording:\r\n      \"%s\""},
        {IDS_VALIDATING_RECORDING, u"Validating Recording"},
        {IDS_EXTRACTING_RECORDING_FILES, u"Extracting Recording Files"},
        {IDS_WRONG_RECORDING_PASSWORD,
         u"You entered the wrong password for this recording.\nPlease check your password and try again."},
        {IDS_ENTER_PASSWORD_FOR, u"Enter Password for "},
        {IDS_UNKNOWN_CODEC, u"Unknown"},
        {IDS_COMPONENT_ARCHIVE_FILTER, u"Tavex Project Component Archive  (*.%s)|*.%s||"},
        {IDS_RECORDING_FILTER, u"Tavex Recording (*.%s)|*.%s"},
        {IDS_VIDEO_FILTER, u"Video Files (*.avi;*.wmv;*.asf)|*.avi; *.wmv; *.asf"},
        {IDS_SUPPORTED_FILTER, u"All Supported Files (*.rdg;*.avi;*.wmv;*.asf)|*.rdg; *.avi; *.wmv; *.asf"},
        {IDS_IMPORT_COMPONENTS_TITLE, u"Import Project Components"},
        {IDS_IMPORT_RECORDING_TITLE, u"Import Recording"},
        {IDS_IMPORT_VIDEO_TITLE, u"Import Video"},
        {IDS_PATH_TOO_LONG, u"The path name:\n\"%s\"\nis too long.  Please use a shorter path."},
        {IDS_TAVEX_ERROR_CAPTION, u"Tavex Error"},
        {IDS_WRONG_EXTENSION, u"The file \"%s\" does not end with a valid extension.\nThe extension must be \"%s\"."},
        {IDS_IMPORT_RECORDING_FAILED, u"Manager could not import the recording."},
        {IDS_EXTRACTION_ERROR, u"Extraction Error: (%d)"},
        {IDS_EXTRACTION_RETURN_ERROR, u"Extraction Return Error: (%d)"},
        {IDS_IMPORT_VIDEO_FAILED, u"Manager could not import the video file."},
        {IDS_VIDEO_MAY_BE_DAMAGED,
         u"The video file may be damaged or may use a codec that does not exist on this computer."},
    })
