// Numbers of the main frame's texts and pictures.
#pragma once

constexpr unsigned IDS_TAB_ANALYZE = 130;
constexpr unsigned IDS_TAB_PRESENT = 131;
constexpr unsigned IDS_TITLE_FORMAT = 375;
constexpr unsigned IDS_PROGRAM_TITLE = 376;
constexpr unsigned IDS_TAB_GRAPH = 1409;
constexpr unsigned IDI_TAB_ANALYZE = 131;
constexpr unsigned IDI_TAB_PRESENT = 132;
constexpr unsigned IDI_TAB_GRAPH = 1393;
