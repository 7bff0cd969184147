// The title definition the Title Source reads in place, and the process-wide
// map of titles by number with its lock. Tests: tests/test_records.cpp.
#pragma once

#include <platform/win/CMap.h>
#include <platform/win/CString.h>
#include <platform/win/Collections.h>
#include <platform/win/Sync.h>

namespace Gdiplus {
class Bitmap;
}

struct tagTITLEIMAGE {
    CString m_strPath;
    float m_fLeft = 0;
    float m_fTop = 0;
    float m_fWidth = 0;
    float m_fHeight = 0;
};

class CTitleInfo
{
public:
    CTitleInfo() = default;
    CTitleInfo(const CTitleInfo&) = delete;
    CTitleInfo& operator=(const CTitleInfo&) = delete;

    int m_nTitleId = -1;
    CString m_strHostText;
    CString m_strBackgroundPath;
    COLORREF m_clrBackground = 0;
    COLORREF m_clrHost = 0xFFFFFF;
    int m_nBackgroundMode = 2;
    BOOL m_bTextShadow = TRUE;
    int m_nVertAlign = 1;
    CString m_strRichText;
    float m_fTextLeft = 10.0f;
    float m_fTextTop = 10.0f;
    float m_fTextWidth = 620.0f;
    float m_fTextHeight = 460.0f;
    int m_nHostSwitch = 1;
    BOOL m_bFitToOutput = TRUE;
    int m_nWidth = 640;
    int m_nHeight = 480;
    Gdiplus::Bitmap* m_pRendered = nullptr; // owned; freed through the release hook
    CArray<tagTITLEIMAGE> m_arrImages;
    int m_nHostValue = 0;
};

using CTitleMap = CMap<int, int, CTitleInfo*, CTitleInfo*>;

// The host's map, guarded by its own critical section (handed to Title
// Sources as their sync object).
class CTitleRegistry
{
public:
    static CTitleRegistry& Instance();

    // A null record is ignored; the record under that number is replaced
    // and freed (adding the same record again keeps it).
    void Add(CTitleInfo* info);
    // Frees the record when it is in the map; an absent one changes nothing.
    void Remove(CTitleInfo* info);
    BOOL Lookup(int id, CTitleInfo** info);
    int GetCount() const { return static_cast<int>(m_map.GetCount()); }
    CCriticalSection* Lock() { return &m_lock; }
    CTitleMap* Map() { return &m_map; }
    // How a rendered picture is freed; set by whoever makes them.
    void SetBitmapRelease(void (*release)(Gdiplus::Bitmap*)) { m_release = release; }

private:
    CCriticalSection m_lock;
    CTitleMap m_map;
    void (*m_release)(Gdiplus::Bitmap*) = nullptr;
};

// The process-wide title counter: 1 on the first call.
int GetNextTitleId();
