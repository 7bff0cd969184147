// Texts of the editing timeline engine (ids in timeline_ids.h).
#include <platform/win/StringTable.h>

#include <resources/manager/timeline_ids.h>

// clang-format off
TAVEX_STRING_TABLE(LANG_ENGLISH_US,
                   {
                       {IDS_TIMELINE_LOCATE_ASK, u"Unable to locate file \"%s\".  Would you like to specify its new location?"},
                       {IDS_TIMELINE_LOCATE_FILTER, u"All Media Files (*.avi,*.mpg,*.mpeg,*.wmv,*.bmp,*.gif,*.jpg,*.png,*.wav,*.mp3,*.wma)|*.bmp;*.gif;*.jpg;*.png;*.wav;*.mp3;*.wma;*.avi;*.mpg;*.mpeg;*.wmv|Image Files (*.bmp,*.gif,*.jpg,*.png)|*.bmp;*.gif;*.jpg;*.png|Audio Files (*.wav,*.mp3,*.wma)|*.wav;*.mp3;*.wma|Video Files (*.avi,*.mpg,*.mpeg,*.wmv)|*.avi;*.mpg;*.mpeg;*.wmv||"},
                       {IDS_TIMELINE_LOCATE_TITLE, u"Cannot find file %s - Please specify new location."},
                       {IDS_TIMELINE_OVERLAY_INIT, u"Error: Unable to initialize overlay filter."},
                       {IDS_TIMELINE_OVERLAY_INTERFACE, u"Error: Unable to initialize overlay filter interface."},
                       {IDS_TIMELINE_ZOOM_INIT, u"Error: Unable to initialize zoom filter."},
                       {IDS_TIMELINE_GRABBER_INIT, u"Error: Unable to initialize sample grabber filter."},
                       {IDS_TIMELINE_CODEC_REFUSED, u"Error: The selected video compression codec will not function correctly with the selected output size or color depth."},
                       {IDS_QUIZ_CORRECT, u"Correct"},
                       {IDS_QUIZ_INCORRECT, u"Incorrect"},
                       {IDS_QUIZ_SUBMIT, u"Submit"},
                       {IDS_QUIZ_THANK_YOU, u"Thank you"},
                   });
// clang-format on
