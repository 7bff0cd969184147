// Texts of the Reporter.
#include <platform/win/StringTable.h>

#include <resources/manager/reporter_ids.h>

TAVEX_STRING_TABLE(
    LANG_ENGLISH_US,
    {
        {IDS_ENTIRE_RECORDING, u"Entire recording"},
        {IDS_GRAPH_PREVIEW, u"Graph Preview"},
        {1072, u"Graph Configuration"},
        {1073, u"Graph Configuration - %s"},
        {1039, u"Do you wish to save your changes to this graph (\"%s\")?"},
        {1040, u"Unnamed Graph"},
        {1162, u"by &Task"},
        {1163, u"by &Question"},
        {1164, u"Please select an analysis type"},
        {884, u"You must open a project before you can select a graph template."},
        {1853, u"Line%i"},
        {1854, u"Column"},
        {1855, u"Cylinder"},
        {1856, u"Cone"},
        {1857, u"Light"},
        {1858, u"Medium"},
        {1859, u"Heavy"},
        {1841, u"Please enter a value greater than or equal to %.2f."},
        {1842, u"Please enter a value between %.2f and %.2f."},
        {IDS_GRAPH_PREVIEW_NAMED, u"Graph Preview - %s"},
        {IDS_GRAPH_DATA_TABLE, u"Data Table"},
        {IDS_GRAPH_SURVEY_TABLE, u"Survey Table"},
        {IDS_SAVE_TEMPLATE_AS, u"Save Template As"},
        {IDS_SAVE_GRAPH_AS, u"Save Graph As"},
        {IDS_EXISTING_TEMPLATES, u"Existing templates"},
        {IDS_EXISTING_GRAPHS, u"Existing graphs"},
        {IDS_NEW_TEMPLATE_NAME, u"New template name"},
        {IDS_NEW_GRAPH_NAME, u"New graph name"},
        {IDS_TEMPLATE_NAME_BLANK, u"The Template name cannot be left blank."},
        {IDS_GRAPH_NAME_BLANK, u"The graph name cannot be left blank."},
        {IDS_OVERWRITE_TEMPLATE, u"Do you wish to overwrite the existing template : \"%s\"?"},
        {IDS_OVERWRITE_GRAPH, u"Do you wish to overwrite the existing graph : \"%s\"?"},
        {IDS_GRAPH_CLIP_NAME, u"Graph"},
        {IDS_GRAPH_CLIP_TYPE, u"Graph"},
        {IDS_GRAPH_AVERAGE, u"Average"},
        {IDS_GRAPH_BY_TASK, u"by Task"},
        {IDS_GRAPH_BY_PARTICIPANT, u"by Participant"},
        {IDS_GRAPH_BY_QUESTION, u"by Question"},
        {IDS_GRAPH_QUESTION, u"Question"},
        {IDS_GRAPH_PARTICIPANT, u"Participant"},
        {IDS_GRAPH_LEGEND, u"Legend"},
        {IDS_GRAPH_STDDEV_IBARS, u"Standard Deviation I-bars"},
        {IDS_GRAPH_MINMAX_IBARS, u"Minimum/Maximum I-bars"},
        {IDS_GRAPH_PERCENT_UNITS, u"%"},
        {IDS_GRAPH_EXPORT_TITLE, u"Export Graph as Image"},
        {IDS_GRAPH_TOOL_PROPERTIES, u"Graph Properties"},
        {IDS_GRAPH_TOOL_AXES, u"Axes Settings"},
        {IDS_GRAPH_TOOL_DATA_TABLE, u"Show Data Table"},
        {IDS_GRAPH_TOOL_AUTO_SCALE, u"Auto Scale"},
        {IDS_GRAPH_TOOL_LEGEND, u"Series Legend"},
        {IDS_GRAPH_METAFILE_FILTER, u"Enhanced Metafile"},
        {IDS_GRAPH_BITMAP_FILTER, u"Bitmaps"},
        {IDS_GRAPH_EXPORT_FAILED, u"The graph could not be written to \"%s\"."},
        {IDS_TABLE_NOT_AVAILABLE, u"N/A"},
        {IDS_TABLE_MINIMUM, u"Minimum"},
        {IDS_TABLE_MAXIMUM, u"Maximum"},
        {IDS_TABLE_MEAN, u"Mean"},
        {IDS_TABLE_STDDEV, u"Standard Dev."},
        {IDS_TABLE_TOTAL, u"Total"},
        {IDS_TABLE_NO_ANSWER, u"(no answer)"},
        {IDS_TABLE_NO_COMMENT, u"(no comment)"},
        {IDS_TABLE_ANSWER_SECTION, u"--Answer Section--"},
        {IDS_TABLE_COMMENT_SECTION, u"--Comment Section--"},
        {IDS_TABLE_CSV_FILTER, u"Comma Separated Value"},
        {IDS_TABLE_EXPORT_TITLE, u"Export Table Data"},
        {IDS_TABLE_EXPORT_FAILED, u"The table could not be written to \"%s\"."},
        {994, u"User-defined templates"},
        {40107, u"Default templates"},
        {1410, u"Graph Templates"},
        // Command prompts: status text, then the tooltip after "\n".
        {33010, u"Start with a new metric\nNew Metric"},
        {ID_GRAPH_SAVE, u"Save the selected graph\nSave Graph"},
        {ID_GRAPH_SAVE_AS, u"Save the selected graph with a new name\nSave Graph As"},
        {ID_GRAPH_SAVE_AS_TEMPLATE, u"Save the current setup as a template\nSave As Template"},
        {1161, u"Create new graph"},
        {IDS_TEMPLATE_DELETE_QUESTION, u"Are you sure you want to delete the template \"%s\"?"},
        {IDS_TEMPLATE_NAME_REFUSED,
         u"\"%s\" cannot be a template name: it must not be empty, hold a backslash or be 256 characters or longer."},
        {IDS_TEMPLATE_SAVE_FAILED, u"The template \"%s\" could not be saved."},
        {IDS_TEMPLATE_DELETE_FAILED, u"The template \"%s\" could not be deleted."},
        {IDS_GRAPH_NOTE_TOO_SHORT, u"The duration of an audio note on a graph cannot be less than %.1f seconds."},
        {IDS_GRAPH_MINIMUM_TIP, u"The minimum duration must be at least %.1f seconds or the duration of "
                                u"the audio note (if there is one) which ever is larger."},
    })

#include <platform/win/ui/MenuResources.h>

namespace {

const MenuTemplate kGraphContextMenu{
    IDR_GRAPH_CONTEXT,
    {{0,
      u"&Graph",
      {
          {0,
           u"&View",
           {
               {ID_GRAPH_MEAN_BY_TASK, u"&Mean By Task", {}},
               {ID_GRAPH_MEAN_BY_PARTICIPANT, u"M&ean By Participant", {}},
               {ID_GRAPH_MEAN_BY_QUESTION, u"Mean By &Question", {}},
               {ID_GRAPH_DETAILS_BY_TASK, u"Details By &Task", {}},
               {ID_GRAPH_DETAILS_BY_PARTICIPANT, u"Details By &Participant", {}},
               {ID_GRAPH_DETAILS_BY_QUESTION, u"Details By Q&uestion", {}},
               {ID_GRAPH_DIST_BY_TASK, u"&Distribution By Task", {}},
               {ID_GRAPH_DIST_BY_PARTICIPANT, u"Distri&bution By Participant", {}},
               {ID_GRAPH_DIST_BY_QUESTION, u"Distribution By Que&stion", {}},
           }},
          {ID_GRAPH_VIEW_DATA_TABLE, u"View &Data Table", {}},
          {0, nullptr, {}},
          {ID_GRAPH_RENAME, u"&Rename", {}},
          {ID_GRAPH_SAVE, u"&Save Graph", {}},
          {ID_GRAPH_SAVE_AS, u"Save Graph &As...", {}},
          {ID_GRAPH_SAVE_AS_TEMPLATE, u"Save As &Template...", {}},
          {0, nullptr, {}},
          {0, u"E&xport As", {{ID_GRAPH_EXPORT_IMAGE, u"&Image...", {}}, {ID_GRAPH_EXPORT_DATA, u"&Data...", {}}}},
          {0, nullptr, {}},
          {ID_GRAPH_PROPERTIES, u"Pr&operties...", {}},
      }}}};

const MenuTemplate kGraphExportMenu{
    IDR_GRAPH_EXPORT_MENU,
    {{0, u"Export", {{ID_GRAPH_EXPORT_IMAGE, u"&Image...", {}}, {ID_GRAPH_EXPORT_DATA, u"Graph &Data...", {}}}}}};

// The templates pane's context menu.
const MenuTemplate kTemplatesMenu{1062, {{0, u"&Report Templates", {{33124, u"&Delete", {}}}}}};

const bool kMenuRegistered = [] {
    RegisterMenuTemplate(&kGraphContextMenu);
    RegisterMenuTemplate(&kGraphExportMenu);
    RegisterMenuTemplate(&kTemplatesMenu);
    return true;
}();

} // namespace
