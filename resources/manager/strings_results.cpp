// Texts of the search results (ids in results_ids.h).
#include <platform/win/StringTable.h>

#include <resources/manager/results_ids.h>

// clang-format off
TAVEX_STRING_TABLE(LANG_ENGLISH_US,
                   {
                       {IDS_RESULT_VIEW, u"View"},
                       {IDS_RESULT_METRICS, u"Metrics"},
                       {IDS_TIP_NO_EVENTS_FOUND, u"No Events Found"},
                       {IDS_TIP_NO_EVENTS_FOUND_TEXT, u"There were no events that matched the criteria you specified.<BR>You may wish to try one of the following:<BR>1. Increase the sensitivity<BR>2. Choose \"All Applications\" under \"In Application\"<BR>3. Search during the entire recording<BR>4. Make sure you selected the events you wanted under \"Capture options\" in Tavex Recorder"},
                       {IDS_TIP_NOT_RECORDED, u"Event Types not Recorded"},
                       {IDS_RESULT_SORTING_RESULTS, u"Sorting %d search results on "},
                       {IDS_TIP_NOT_RECORDED_TEXT, u"No events were found in this search because events of the selected type(s) were not captured in this recording."},
                       {IDS_RESULT_LOADING, u"Loading %d results..."},
                       {IDS_RESULT_VIEW_TITLE, u"%s - %s"},
                       {IDS_RESULT_SORTING_IN, u"Sorting in:\r\n   "},
                       {IDS_RESULT_CLEARING, u"Clearing search results..."},
                       {IDS_COLUMN_ELAPSED_TIME, u"Elapsed Time"},
                       {IDS_COLUMN_TIME_DATE, u"Time/Date"},
                       {IDS_RESULT_EXPORT_NAME, u"Project Data"},
                       {IDS_RESULT_EXPORT_EXTENSION, u".csv"},
                       {IDS_RESULT_EXPORT_FILTER, u"Comma Separated (*.csv)|*.csv|All Files (*.*)|*.*||"},
                       {IDS_TIP_IMPORTED_VIDEO, u"Searching an Imported Video File"},
                       {IDS_TIP_IMPORTED_VIDEO_TEXT, u"The session you have selected to search is an imported video, not a Tavex recording. Because the imported video was not created with Quadrel (QDR), it does not contain searchable data about system activity or user interaction. You can, however, search for any markers or tasks you have created in the video."},
                       {IDS_RESULT_MARKER_PROPERTIES, u"Pr&operties..."},
                       {IDS_RESULT_TASK_PROPERTIES, u"Pr&operties..."},
                       {IDS_RESULT_EXPORT_TITLE, u"Export Data To"},
                       {IDS_GRAPH_TIP_KIND, u"%s: %d"},
                       {IDS_GRAPH_TIP_TOTAL, u"Total events: %d"},
                       {IDS_GRAPH_TIME, u"Time"},
                       {IDS_GRAPH_DENSITY, u"Density"},
                       {IDS_RESULT_TO, u"to"},
                       {IDS_COLUMNS_LOAD_FAILED, u"Failed to load result column info.\nThe default column order and widths will be loaded."},
                       {IDS_COLUMNS_SAVE_FAILED, u"Failed to save result column info.\nYour column order and widths may not be restored the next time Manager is run."},
                       {IDS_RESULT_CLIPS_FROM_TASK, u"&Create Video Clip(s) from Task"},
                       {IDS_GRAPH_TIME_SPAN, u"Time Span"},
                       {IDS_RESULT_ENTIRE_RECORDING, u"Entire recording"},
                       {IDS_RESULT_TITLE, u"Search results for:"},
                       {IDS_RESULT_EXPORT_FAILED, u"The results could not be exported to \"%s\".\n%s"},
                   })
// clang-format on
