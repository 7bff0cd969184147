// Texts of the web links, the upgrade check and the support report.
#include <platform/win/StringTable.h>

#include <resources/manager/web_ids.h>

TAVEX_STRING_TABLE(LANG_ENGLISH_US, {
                                        {IDS_WEB_LANGUAGE_CODE, u"enu"},
                                        {IDS_UNABLE_TO_LAUNCH_BROWSER, u"Unable to launch browser: %d"},
                                        {IDS_CHECK_FOR_UPGRADE, u"Check for Upgrade"},
                                        {IDS_UPGRADE_QUESTION,
                                         u"You can check for upgrades available for Tavex. This requires an Internet "
                                         u"connection.  Do you want to continue?"},
                                        {IDS_UPGRADE_DAYS_RANGE, u"Please enter an integer between 1 and 365"},
                                        {IDS_UPGRADE_NO_CONTACT,
                                         u"<p class=\"bodytext\">Unable to contact Plindorex server. Please check your "
                                         u"connection to the Internet.</p>"},
                                        {IDS_SAVE_DIAGNOSTICS_TITLE, u"Save Tavex Diagnostics As"},
                                        {IDS_CANT_OPEN_FILE, u"Can't open file %s, error = %u\n"},
                                        {IDS_INVALID_FILENAME, u"Invalid filename"},
                                    })
