// Texts of the study's and the recording's analysis faces.
#include <platform/win/StringTable.h>

#include <resources/manager/studyface_ids.h>

TAVEX_STRING_TABLE(LANG_ENGLISH_US, {
                                        {IDS_SURVEY_STREAM_NAME, u"Survey"},
                                        {IDS_UNDEFINED_TASK, u"Undefined Task"},
                                    });
