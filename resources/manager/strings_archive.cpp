// Texts of the project component archives.
#include <platform/win/StringTable.h>

#include <resources/manager/archive_ids.h>

// Pairs the ids of archive_ids.h with the US English texts for exporting project components,
// importing them and asking for their password. Several texts are printf-style formats whose
// arguments are matched by position, so a rewording must keep the number, type and order of the
// placeholders. The unsupported file text takes the file and then its version, while
// IDS_COMPONENT_NOT_EXTRACTED takes the component and then the file it came from.
// IDS_UNNAMED_RECORDING takes a whole number, so 3 gives "Recording  3" with both blanks kept. The
// texts without a placeholder are complete as they stand.
TAVEX_STRING_TABLE(
    LANG_ENGLISH_US,
    {
        {IDS_COMPONENTS_FOR_IMPORT, u"Project components available for import:"},
        {IDS_UNNAMED_RECORDING, u"Recording  %d"},
        {IDS_TITLE_CLIPS_ITEM, u"Title Clips"},
        {IDS_PASSWORDS_DIFFER, u"The passwords entered do not match.  Please try entering the password again."},
        {IDS_PASSWORD_BLANKS_ONLY,
         u"A password of blanks only cannot protect the components. Please enter another password, or none."},
        {IDS_NOTHING_TO_EXPORT, u"The project does not contain any components to export."},
        {IDS_SAVE_BEFORE_EXPORT,
         u"Manager needs to save changes to the project before it can be exported. Do you want Manager to save the "
         u"project and continue?"},
        {IDS_CANNOT_EXPORT, u"Cannot export the project %s."},
        {IDS_NOTHING_CHOSEN_FOR_EXPORT,
         u"You did not choose any data to export from the current project. Exporting has been canceled."},
        {IDS_EXPORT_COMPONENTS_TITLE, u"Export Project Components"},
        {IDS_EXPORTING_COMPONENTS, u"Exporting project components..."},
        {IDS_IMPORTING_COMPONENTS, u"Importing project components..."},
        {IDS_IMPORTING_COMPONENT, u"Importing component: %s"},
        {IDS_NOT_A_COMPONENT_FILE, u"The file '%s' does not appear to be a valid Tavex project component file."},
        {IDS_UNSUPPORTED_COMPONENT_FILE,
         u"This version of Manager cannot open the Tavex project component file '%s'. It is an unsupported version "
         u"(%s)."},
        {IDS_COMPONENT_IMPORT_CANCELLED, u"Importing of the Tavex project component file '%s' has been cancelled."},
        {IDS_COMPONENTS_EXIST, u"The project components in the file '%s' already exist in the current project."},
        {IDS_NOTHING_CHOSEN_FOR_IMPORT,
         u"You did not choose any data to import into the current project.  Importing has been cancelled."},
        {IDS_COMPONENT_NOT_EXTRACTED, u"The component '%s' could not be extracted from '%s'."},
        {IDS_COMPONENT_NOT_OPENED, u"The component '%s' failed to open.  It cannot be imported."},
        {IDS_UNTITLED_STUDY, u"Untitled Study"},
        {IDS_TITLE_CLIPS_NOT_EXTRACTED, u"The Title Clips could not be extracted from '%s'."},
        {IDS_EXTRACTING_TITLE_CLIPS, u"Extracting title clips..."},
        {IDS_COMPONENT_PASSWORD_PROMPT,
         u"The project you are importing is password protected. Please enter the password below."},
        {IDS_WRONG_COMPONENT_PASSWORD,
         u"You entered the wrong password for this project.\nPlease check your password and try again."},
    })
