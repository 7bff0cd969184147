// Texts of the Voru zid Izid wizard.
#include <platform/win/StringTable.h>

#include <resources/manager/package_ids.h>

// Pairs message ids with the US English texts of a wizard that packs an AVI into an executable,
// covering its prompts, file dialog filters, progress and errors. The placeholders fix the number,
// order and type of the arguments a caller passes. IDS_PACKAGE_SKIPPING takes file, number,
// reason, while IDS_PACKAGE_WARNING takes number, text, file, so their argument lists cannot be
// swapped. File filters alternate label and pattern between bars and end in a double bar;
// IDS_IMAGE_FILES_FILTER holds just the label and gets the rest through its %s. With %.1f, a
// minimum of 2.5 reads "2.5 seconds".
TAVEX_STRING_TABLE(
    LANG_ENGLISH_US,
    {
        {IDS_NOT_AN_AVI, u"\"%s\" is not an AVI file.\r\nPlease select an AVI file."},
        {IDS_SELECT_EXISTING_AVI, u"You must select an existing AVI file."},
        {IDS_FILE_EXISTS_REPLACE, u"%s already exists.\r\nDo you want to replace it?"},
        {IDS_PACKAGE_NOT_PRODUCED, u"The Voru zid Izid wizard could not produce the file.\nTry reinstalling the "
                                   u"application if the problem persists."},
        {IDS_EXE_NAME_NEEDED, u"You must enter an output file name with an extension of 'exe'."},
        {IDS_PACKAGING_VIDEO, u"Packaging Video File"},
        {IDS_PACKAGE_FAILED, u"Voru zid Izid failed: (%d)\n"},
        {IDS_PERCENT_COMPLETE, u"Percent Complete: %u"},
        {IDS_PACKAGE_SKIPPING, u"Skipping file %s\nReason: (%u) %s"},
        {IDS_INVALID_FILE_NAME, u"An invalid file name was specified. A file name cannot contain any of the "
                                u"following characters:\n\\/:*?\"<>"},
        {IDS_VALID_OUTPUT_NAME, u"Please specify a valid folder and file name for the output file."},
        {IDS_PACKAGE_WARNING, u"Warning: (%u) %s\nFile: %s"},
        {IDS_VIDEO_EXE_TITLE, u"Video EXE File"},
        {IDS_EXE_FILTER, u"Executable Files (*.exe)|*.exe||"},
        {IDS_SELECT_VIDEO_TITLE, u"Select Video File"},
        {IDS_AVI_FILTER, u"AVI Files (*.avi)|*.avi||"},
        {IDS_NO_BACKGROUND_IMAGE, u"You have not selected a background image.\r\nPlease select a background image."},
        {IDS_IMAGE_FILES_FILTER, u"Image files %s"},
        {IDS_CREATE_FOLDER_QUESTION, u"The folder \"%s\\%s\" does not exist.  Do you wish to create it?"},
        {IDS_TITLE_NOTE_TOO_SHORT, u"The duration of an audio note on a title clip cannot be less than %.1f seconds."},
        {IDS_TITLE_MINIMUM_TIP, u"Minimum title clip duration"},
    })
