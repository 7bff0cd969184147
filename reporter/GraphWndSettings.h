// The appearance record of one graph: titles, fonts and their colours, bar
// orientation and style, 3D, stacking, legend, I-bars, point labels, value
// axis scale, gridlines, area and series colours, constant lines. The same
// archive form serves the registry (per graph kind), saved graphs and
// templates. Tests: tests/test_graph_settings.cpp.
#pragma once

#include <platform/win/Archive.h>
#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <vector>

// One constant line on the value axis.
struct _CONST_LINE_STRUCT {
    double value = 0;
    CString label;
    COLORREF color = 0;
    LONG style = 0;
    bool operator==(const _CONST_LINE_STRUCT& other) const
    {
        return value == other.value && label == other.label && color == other.color && style == other.style;
    }
};

constexpr int kGraphTextElements = 11;

class CGraphWndSettings
{
public:
    static constexpr DWORD kVersion = 0x20001;
    static constexpr DWORD kVersionNoUnits = 0x20000;

    CGraphWndSettings();

    bool operator==(const CGraphWndSettings& other) const;
    bool operator!=(const CGraphWndSettings& other) const { return !(*this == other); }

    // Stores the 0x20001 form whatever the version; loads the given one.
    // Loading outside 0x20000-0x20001 reads nothing and answers false. A
    // record that ends within its flags, numbers or fonts changes nothing;
    // one that ends later keeps what was read; both answer false.
    bool Serialize(CArchive& ar, DWORD version);

    BYTE m_bValid = 0;
    BYTE m_bAutoScale = 0;
    BYTE m_reserved3 = 0;
    BYTE m_bGridlines = 0;
    BYTE m_reserved5 = 0;
    BYTE m_bStacked100 = 0;
    BYTE m_b3D = 0;
    BYTE m_bVertical = 0;
    BYTE m_bShowLegend = 0;
    BYTE m_bSeriesPointLabels = 0;
    BYTE m_bIBarPointLabels = 0;
    BYTE m_bXLabelsHorizontal = 0;
    BYTE m_bXLabelsStaggered = 0;
    BYTE m_bShowXLabels = 0;
    BYTE m_bInterlaced = 0;
    BYTE m_reserved16 = 0;
    WORD m_nBarWidth = 0;
    LONG m_nGridWeight = 0;
    LONG m_reserved19 = 0;
    LONG m_nIBars = 0;
    LONG m_nBarStyle = 0;
    LONG m_nDecimals = 0;
    LONG m_reserved23 = 0;
    COLORREF m_crChartArea = 0;
    COLORREF m_crBorderArea = 0;
    COLORREF m_crGridlines = 0;
    DWORD m_reserved27 = 0;
    COLORREF m_crAlternate = 0;
    DWORD m_reserved29 = 0;
    COLORREF m_crFont[kGraphTextElements] = {};
    double m_dYMin = 0;
    double m_dYMax = 0;
    double m_reserved43 = 0;
    double m_reserved44 = 0;
    double m_dYStep = 0;
    double m_reserved46 = 0;
    LOGFONTW m_lfFont[kGraphTextElements];
    CString m_strTitle;
    CString m_strXTitle;
    CString m_strYTitle;
    CString m_reserved61;
    CStringArray m_reserved62;
    std::vector<COLORREF> m_aSeriesColors;
    std::vector<_CONST_LINE_STRUCT> m_aConstLines;
    BYTE m_bShowYUnits = 0;
    BYTE m_reserved66 = 0;
    CString m_strYUnits;
    CString m_reserved68;
};

// The Reporter's visualisation key under the current user.
CString GraphVisualizationKey();

// The registry form: DWORD version 0x20001, then the record. False when the
// key cannot be made.
bool WriteGraphSettings(LPCWSTR valueName, const CGraphWndSettings& settings);
// True once a binary value was read, whatever its version (an unknown one
// leaves m_bValid 0); false for a missing key or value or another type.
bool ReadGraphSettings(LPCWSTR valueName, CGraphWndSettings& settings);

// "GraphColors%i" of a kind: as many colours as whole 4-byte words.
std::vector<COLORREF> ReadGraphColors(int kind);
void WriteGraphColors(int kind, const std::vector<COLORREF>& colors);
