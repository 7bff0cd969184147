// The picture clip that shows a graph as a still on a storyboard: 800 x 600,
// 4 s, named "Graph", never cut from a recording; it answers the timeline's
// time-range query. Saved graphs derive from it. Tests: tests/test_saved_graph.cpp.
#pragma once

#include <presenter/clips/PictureClip.h>

#include <platform/com/Variant.h>

class CGraphClip : public CPictureClip
{
public:
    CGraphClip();
    CGraphClip(const CGraphClip& other);
    CGraphClip& operator=(const CGraphClip& other);

    Kind GetClipKind() const override { return GraphClip; }
    // The picture clip's form; on loading a null recording identity becomes
    // the mark of no recording and the thumbnail is built again.
    bool Serialize(CArchive& ar, DWORD schema) override;
    void Draw(QImage& target) override { CPictureClip::Draw(target); }
    // Each a VT_ARRAY | VT_I8 of one element, lower bound 0: 0 and the
    // duration. E_OUTOFMEMORY when an array cannot be made.
    virtual HRESULT GetTimeRange(VARIANT* start, VARIANT* end);
};
