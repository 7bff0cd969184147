// Texts of the in-house controls (ids in controls_ids.h).
#include <platform/win/StringTable.h>

// Supplies the texts of the tip windows, three colour names and two link errors. The ids are plain
// numbers, so they must be kept in step with controls_ids.h by hand. 10716 ends in an empty line
// for appended text, while 10805 takes a number.
TAVEX_STRING_TABLE(LANG_ENGLISH_US, {
                                        {10711, u"Did You Know..."},
                                        {10712, u"Tip of the Day"},
                                        {10713, u"Tool Tip"},
                                        {10714, u"&Show tip again"},
                                        {10715, u"&Show tips at startup"},
                                        {10716, u"Can't open the link:\n\n"},
                                        {10802, u"Green"},
                                        {10803, u"Blue"},
                                        {10804, u"Red"},
                                        {10805, u"Can't open link (%d)"},
                                    });
