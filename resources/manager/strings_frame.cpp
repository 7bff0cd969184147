// Texts of the main frame.
#include <platform/win/StringTable.h>

#include <resources/manager/frame_ids.h>

// Supplies the main frame's tab names, window title, status bar indicators and toolbar texts.
// Named ids come from frame_ids.h, while the indicators and buttons are keyed by plain numbers
// that must equal the ids of the panes and commands they describe. Each button text is one string
// split at its line break: 57603 gives "Save the project" as the prompt and "Save" as the tooltip.
// Keep exactly one break in each, or the tooltip part is lost or misplaced. IDS_TITLE_FORMAT joins
// two strings, filled in from left to right.
TAVEX_STRING_TABLE(LANG_ENGLISH_US, {
                                        {IDS_TAB_ANALYZE, u"Analyze"},
                                        {IDS_TAB_PRESENT, u"Present"},
                                        {IDS_TITLE_FORMAT, u"%s - %s"},
                                        {IDS_PROGRAM_TITLE, u"Tavex Manager"},
                                        {IDS_TAB_GRAPH, u"Graph"},
                                        // Status bar indicators.
                                        {0xE701, u"CAP"},
                                        {0xE702, u"NUM"},
                                        {0xE703, u"SCRL"},
                                        // Toolbar buttons: prompt, then tooltip.
                                        {57600, u"Create a new project\nNew"},
                                        {57601, u"Open an existing project\nOpen"},
                                        {57603, u"Save the project\nSave"},
                                        {32778, u"Import recordings into the project\nImport"},
                                        {1021, u"Show or hide the camera video\nCamera Video"},
                                        {800, u"Switch the clip bin view\nSwitch Clip Bin View"},
                                        {1064, u"Create a title clip\nCreate Title Clip"},
                                        {32890, u"Remove every clip from the storyboard\nClear Storyboard"},
                                        {33097, u"Save the graph's settings as a template\nSave As Template"},
                                        {1261, u"Show or hide the volume control\nVolume"},
                                        {32867, u"Help for the current mode\nHelp"},
                                    });
