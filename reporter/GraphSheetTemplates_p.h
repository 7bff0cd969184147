// Control ids of the graph property pages.
#pragma once

#include <platform/win/WinTypes.h>

namespace graphsheet {

// Each page class hands its own id to the CPropertyPage constructor to select its dialog template.
// The numbers must match the templates, and the control ids below must match the controls in them.
constexpr UINT IDD_CHART = 818, IDD_SERIES = 1394, IDD_XAXIS = 983, IDD_YAXIS = 995;

// Chart
constexpr int kTitle = 1470, kTitleFont = 1492, kVertical = 1472, kHorizontal = 1473, kStacked = 1485, k3D = 1495,
              kChartArea = 1494, kBorderArea = 1493, kLegend = 1479, kLegendTitleFont = 1481, kLegendFont = 1489,
              kIBarNone = 1475, kIBarDeviation = 1476, kIBarMinMax = 1477, kIBarLabels = 1577, kIBarFont = 1487,
              kLineCombo = 1496, kLineLabel = 1581, kLineValue = 1483, kLineColor = 1484, kLineAdd = 1491,
              kLineRemove = 1486, kChartDefaults = 1721;
// The static controls that belong to the constant-line fields. CGraphChartPage::EnableLineControls
// enables and disables them together with those fields, depending on whether the list has any
// lines. A further static for this group has to be entered here, or it would stay enabled while
// the list is empty.
constexpr int kLineStatics[] = {1582, 1583, 1584, 1585};
// Series
constexpr int kSeriesCombo = 1467, kSeriesColor = 1469, kSeriesLabels = 1533, kSeriesFont = 1539, kBarStyle = 1534,
              kSeriesDefaults = 1785;
// X-Axis
constexpr int kXTitle = 1497, kXTitleFont = 1498, kBarWidth = 1500, kXHorizontal = 1540, kXVertical = 1541,
              kXStagger = 1636, kXShowLabels = 1637, kXLabelFont = 1499, kXDefaults = 1783;
// Y-Axis
constexpr int kYTitle = 1391, kYTitleFont = 1501, kYUnits = 1791, kGridlines = 1507, kGridColor = 1506,
              kGridWeight = 1510, kInterlaced = 1635, kAlternate = 1503, kAutoScale = 1542, kScaleFont = 1502,
              kYMin = 1508, kYMax = 1509, kYStep = 1512, kDecimals = 1511, kYDefaults = 1784, kYMinLabel = 1544,
              kYMaxLabel = 1545, kYStepLabel = 1546;

// Strings.
constexpr UINT IDS_LINE_ITEM = 1853, IDS_BAR_COLUMN = 1854, IDS_WEIGHT_LIGHT = 1857, IDS_MAXIMUM_AT_LEAST = 1841,
               IDS_STEP_BETWEEN = 1842;

} // namespace graphsheet
