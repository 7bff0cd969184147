// Texts of the event search (ids in search_ids.h).
#include <platform/win/StringTable.h>

#include <resources/manager/search_ids.h>

// clang-format off
TAVEX_STRING_TABLE(LANG_ENGLISH_US,
                   {
                       {IDS_SEARCH_ALL, u"all"},
                       {IDS_SEARCH_APPLICATIONS, u"applications"},
                       {IDS_SEARCH_SPECIFIC, u"specific"},
                       {IDS_SEARCH_RUNNING_DURING_RECORD, u"that were running during record time"},
                       {IDS_SEARCH_ENTIRE_RECORDING, u"entire recording"},
                       {IDS_SEARCH_SELECTION, u"selection start and end"},
                       {IDS_SEARCH_IN, u"In"},
                       {IDS_SEARCH_START_AFTER_END, u"The start time cannot be greater than the end time."},
                       {IDS_SEARCH_SELECT_APPLICATION, u"Select at least one application"},
                       {IDS_SEARCH_DEFAULT_SUFFIX, u" (Default)"},
                       {IDS_SEARCH_ADD_GROUP_FAILED, u"Failed to add the group."},
                       {IDS_SEARCH_SELECT_GROUP_OR_PROFILE, u"You must select either a group or a search profile."},
                       {IDS_SEARCH_ENTER_SEARCH_NAME, u"Please enter a name for the search."},
                       {IDS_SEARCH_ADD_PROFILE_FAILED, u"Failed to add the search profile."},
                       {IDS_SEARCH_ENTER_GROUP_NAME, u"Please enter a name for the group."},
                       {IDS_SEARCH_PRESET_MARKERS_TASKS, u"All Markers and Tasks"},
                       {IDS_SEARCH_LAST_SEARCH, u"Last Search"},
                       {IDS_SEARCH_PRESET_GROUP, u"Preset Profiles"},
                       {IDS_SEARCH_PRESET_WEB_PAGES, u"All Web Page Changes"},
                       {IDS_SEARCH_PRESET_MARKER_EXPORT, u"Marker Information for Export"},
                       {IDS_SEARCH_PRESET_BROWSER, u"Internet Explorer"},
                       {IDS_SEARCH_MY_PROFILES, u"My Profiles"},
                       {IDS_SEARCH_LOAD_FAILED, u"An error occurred while loading search profiles from the registry.\nSome search profiles may not be available."},
                       {IDS_SEARCH_PROFILE_LOAD_FAILED, u"An error occurred while loading a search profile from the registry.\nThe search profile will not be available."},
                       {IDS_SEARCH_PROFILE_PLACE_FAILED, u"An error occurred while processing the search profile \"%s\" after it was loaded.\nThe search profile will not be available."},
                       {IDS_SEARCH_NAMED_PROFILE_LOAD_FAILED, u"An error occurred while loading the search profile \"%s\" from the registry.\nThe search profile will not be available."},
                   });
// clang-format on
