// The texts of the session error codes: one process-wide table, read from the
// string table on first use and kept, whatever the resource language later.
#include <project/QVXSorvaSession.h>

#include <resources/manager/project_ids.h>

#include <mutex>
#include <unordered_map>

namespace {

// One row of the lookup source: a session error code and the string resource that describes it.
// The texts themselves are loaded later, because a constexpr table can hold resource ids but not
// loaded strings.
struct ErrorTextId {
    int code;
    UINT textId;
};

// Codes 32 and 50 to 53 have no text.
constexpr ErrorTextId kErrorTextIds[] = {
    {QVXSorvaSession::SE_NO_ERROR, IDS_SESSIONERR_NO_ERROR},
    {QVXSorvaSession::SE_NOT_OPEN, IDS_SESSIONERR_NOT_OPEN},
    {QVXSorvaSession::SE_PATHS_ALREADY_SET, IDS_SESSIONERR_PATHS_ALREADY_SET},
    {QVXSorvaSession::SE_PATHS_NOT_SET, IDS_SESSIONERR_PATHS_NOT_SET},
    {QVXSorvaSession::SE_NEEDS_SAVE, IDS_SESSIONERR_NEEDS_SAVE},
    {QVXSorvaSession::SE_DAMAGED_FILE, IDS_SESSIONERR_DAMAGED_FILE},
    {QVXSorvaSession::SE_DOCUMENT_SET, IDS_SESSIONERR_DOCUMENT_SET},
    {QVXSorvaSession::SE_TEMP_FILE_SET, IDS_SESSIONERR_TEMP_FILE_SET},
    {QVXSorvaSession::SE_INVALID_PATH, IDS_SESSIONERR_INVALID_PATH},
    {QVXSorvaSession::SE_INVALID_PROJECT_PATH, IDS_SESSIONERR_INVALID_PROJECT_PATH},
    {QVXSorvaSession::SE_PROJECT_CANNOT_SAVE, IDS_SESSIONERR_PROJECT_CANNOT_SAVE},
    {QVXSorvaSession::SE_DISK_FULL, IDS_SESSIONERR_DISK_FULL},
    {QVXSorvaSession::SE_ALREADY_IMPORTED, IDS_SESSIONERR_ALREADY_IMPORTED},
    {QVXSorvaSession::SE_CREATE_FOLDER, IDS_SESSIONERR_CREATE_FOLDER},
    {QVXSorvaSession::SE_CREATE_RO_DATA, IDS_SESSIONERR_CREATE_RO_DATA},
    {QVXSorvaSession::SE_CREATE_MOD_DATA, IDS_SESSIONERR_CREATE_MOD_DATA},
    {QVXSorvaSession::SE_CREATE_TMP_DATA, IDS_SESSIONERR_CREATE_TMP_DATA},
    {QVXSorvaSession::SE_UNZIP, IDS_SESSIONERR_UNZIP},
    {QVXSorvaSession::SE_INVALID_STATE, IDS_SESSIONERR_INVALID_STATE},
    {QVXSorvaSession::SE_NAME_GUID, IDS_SESSIONERR_NAME_GUID},
    {QVXSorvaSession::SE_FIND_GUID, IDS_SESSIONERR_FIND_GUID},
    {QVXSorvaSession::SE_VALIDATE_GUID, IDS_SESSIONERR_VALIDATE_GUID},
    {QVXSorvaSession::SE_OUT_OF_MEMORY, IDS_SESSIONERR_OUT_OF_MEMORY},
    {QVXSorvaSession::SE_ENCRYPTION, IDS_SESSIONERR_ENCRYPTION},
    {QVXSorvaSession::SE_INVALID_CONTENT, IDS_SESSIONERR_INVALID_CONTENT},
    {QVXSorvaSession::SE_CONFIG_FILE, IDS_SESSIONERR_CONFIG_FILE},
    {QVXSorvaSession::SE_FILES_MISSING, IDS_SESSIONERR_FILES_MISSING},
    {QVXSorvaSession::SE_LOAD_MARKERS, IDS_SESSIONERR_LOAD_MARKERS},
    {QVXSorvaSession::SE_LOAD_SEGMENTS, IDS_SESSIONERR_LOAD_SEGMENTS},
    {QVXSorvaSession::SE_LOAD_VIDEO_CLIPS, IDS_SESSIONERR_LOAD_VIDEO_CLIPS},
    {QVXSorvaSession::SE_LOAD_TITLE_CLIPS, IDS_SESSIONERR_LOAD_TITLE_CLIPS},
    {QVXSorvaSession::SE_SAVE_MARKERS, IDS_SESSIONERR_SAVE_MARKERS},
    {QVXSorvaSession::SE_SAVE_VIDEO_CLIPS, IDS_SESSIONERR_SAVE_VIDEO_CLIPS},
    {QVXSorvaSession::SE_SAVE_TITLE_CLIPS, IDS_SESSIONERR_SAVE_TITLE_CLIPS},
    {QVXSorvaSession::SE_UNRECOGNIZED_DATA, IDS_SESSIONERR_UNRECOGNIZED_DATA},
    {QVXSorvaSession::SE_HW_CONFIG_FILE, IDS_SESSIONERR_HW_CONFIG_FILE},
    {QVXSorvaSession::SE_DELETE_CANCELLED, IDS_SESSIONERR_DELETE_CANCELLED},
    {QVXSorvaSession::SE_DELETE_FILE, IDS_SESSIONERR_DELETE_FILE},
    {QVXSorvaSession::SE_FILE_EXISTS, IDS_SESSIONERR_FILE_EXISTS},
    {QVXSorvaSession::SE_CREATE_FILE, IDS_SESSIONERR_CREATE_FILE},
    {QVXSorvaSession::SE_IMPORT_CANCELLED, IDS_SESSIONERR_IMPORT_CANCELLED},
    {QVXSorvaSession::SE_INVALID_PASSWORD, IDS_SESSIONERR_INVALID_PASSWORD},
    {QVXSorvaSession::SE_SCREEN_CODEC, IDS_SESSIONERR_SCREEN_CODEC},
    {QVXSorvaSession::SE_CAMERA_CODEC, IDS_SESSIONERR_CAMERA_CODEC},
    {QVXSorvaSession::SE_AUDIO_CODEC, IDS_SESSIONERR_AUDIO_CODEC},
    {QVXSorvaSession::SE_FILE_NOT_FOUND, IDS_SESSIONERR_FILE_NOT_FOUND},
    {QVXSorvaSession::SE_UNSUPPORTED_VERSION, IDS_SESSIONERR_UNSUPPORTED_VERSION},
    {QVXSorvaSession::SE_READ_FAILED, IDS_SESSIONERR_READ_FAILED},
    {QVXSorvaSession::SE_MEDIA_PARSE, IDS_SESSIONERR_MEDIA_PARSE},
    {QVXSorvaSession::SE_SURVEY_DATA, IDS_SESSIONERR_SURVEY_DATA},
    {QVXSorvaSession::SE_SURVEY_SAVE, IDS_SESSIONERR_SURVEY_SAVE},
};

// Guards the single filling of g_texts. GetErrorText reads the map without a lock, which holds
// only because nothing changes the map once this flag is set. Code that alters the map later would
// need its own locking.
std::once_flag g_textsMade;
std::unordered_map<int, CString> g_texts;

} // namespace

// Can be called any number of times. GetErrorText calls it before each lookup, so no caller has to
// prepare the table, and an earlier call only settles sooner which language the texts are in.
void QVXSorvaSession::InitErrorTexts()
{
    // Threads that arrive during the first call wait here until the lambda has finished, so none
    // sees a half-filled map.
    std::call_once(g_textsMade, [] {
        // If the lambda throws, call_once leaves the flag unset and the next call runs it again.
        // Clearing first drops whatever the broken run had stored.
        g_texts.clear();
        // More room than the table has rows, so filling the map causes no rehash.
        g_texts.reserve(151);
        for (const ErrorTextId& entry : kErrorTextIds) {
            CString text;
            // A text that fails to load leaves its code out of the map for the life of the
            // process. GetErrorText then answers false for it, just as for a code without a row.
            if (text.LoadString(entry.textId))
                g_texts.emplace(entry.code, text);
        }
    });
}

// Leaves text untouched and returns false when the code has no entry. With append the message
// follows the existing text directly, so a caller that wants a separator puts it there first:
// "Save: " becomes "Save: " plus the message.
bool QVXSorvaSession::GetErrorText(CString& text, int code, bool append)
{
    InitErrorTexts();
    // Uses find instead of operator[], which would insert an empty text for an unknown code and so
    // write to the shared map.
    const auto found = g_texts.find(code);
    if (found == g_texts.end())
        return false;
    if (append)
        text += found->second;
    else
        text = found->second;
    return true;
}
