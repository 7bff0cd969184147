// The objects of the player's timeline strip: marker icons, the playhead,
// the selection pair, the handles and bands of task segments and clips, the
// pieces of the zoom window and the time ticks, with their pictures, tints,
// placement and tooltip texts. Tests: tests/test_player_objects.cpp.
#pragma once

#include <player/timeline/PanelObject.h>

#include <interfaces/ProjectClip.h>
#include <interfaces/TavexAnnotationEvents.h>

#include <platform/com/ComPtr.h>

#include <QImage>

#include <memory>

class QVXSorvaSession;

namespace CPlayerPanelObjects {

using QVXCtrl::QVXGDI::ColorSpec;

// The line that keeps snap times for the handles it shows.
class ISnapOwner
{
public:
    virtual ~ISnapOwner() = default;
    virtual void RecordSnapTimes() = 0;
};

// The picture of an object: a tinted grey template, magenta transparent.
class Icon : public CPanelObject
{
public:
    Icon(int flags, CPanelLine* line, tagTIMESCALE* scale, UINT normalId, UINT hotId, const ColorSpec& normalTint,
         const ColorSpec& hotTint);
    ~Icon() override;

    bool SetStart(LONGLONG t, bool clamp = false) override;
    bool SetEnd(LONGLONG t, bool clamp = false) override;
    CRect GetRect() const override;
    void Draw(QPainter* dc) override;
    void InvalidateBorder() override { Invalidate(); }
    virtual void DrawIcon(QPainter* dc, int x, bool hot);
    void SetTints(const ColorSpec& normal, const ColorSpec& hot);
    const ColorSpec& GetNormalTint() const { return m_normalTint; }
    const ColorSpec& GetHotTint() const { return m_hotTint; }
    UINT GetNormalId() const { return m_normalId; }
    UINT GetShownId() const { return m_shownId; }
    int BitmapWidth() const;
    int BitmapHeight() const;

protected:
    // The left pixel of the icon for its time pixel and side flags.
    virtual int IconLeft(int x) const;
    // The time kept inside the visible range.
    LONGLONG ClampToView(LONGLONG t) const;
    void LoadBitmaps();
    const QImage& Picture(bool hot) const { return hot && !m_hotImage.isNull() ? m_hotImage : m_normalImage; }
    // The cursor's screen position, where the tip follows it.
    static QPoint CursorPos();

    UINT m_normalId;
    UINT m_hotId;
    UINT m_shownId = 0;
    ColorSpec m_normalTint;
    ColorSpec m_hotTint;
    QImage m_normalImage;
    QImage m_hotImage;
};

class Bookmark : public Icon
{
public:
    Bookmark(CPanelLine* line, tagTIMESCALE* scale, ITavexEventMarker* marker, COLORREF colour, COLORREF hot);
    void SetHot(bool hot, const void* context) override;
    bool GetStamp(qint64& picture) override;
    ITavexEventMarker* GetMarker() const { return m_marker; }
    // The marker's text for the recording (its marker stream names it).
    bool BuildTooltip(CString& text, QVXSorvaSession* recording) const;

protected:
    Bookmark(int flags, CPanelLine* line, tagTIMESCALE* scale, UINT normal, UINT hot, ITavexEventMarker* marker,
             const ColorSpec& normalTint, const ColorSpec& hotTint);
    CComPtr<ITavexEventMarker> m_marker;
};

class DisabledBookmark : public Bookmark
{
public:
    DisabledBookmark(CPanelLine* line, tagTIMESCALE* scale, ITavexEventMarker* marker);
    void SetHot(bool, const void*) override {}
};

class PlayheadMarker : public Icon
{
public:
    PlayheadMarker(CPanelLine* line, tagTIMESCALE* scale, const ColorSpec& normalTint);
    // Only the playhead keeps to the visible range when asked to clamp.
    bool SetStart(LONGLONG t, bool clamp = false) override;
    bool SetEnd(LONGLONG t, bool clamp = false) override;
    CRect GetRect() const override;
    CRect GetInvalidRect() const override;
    void Draw(QPainter* dc) override;
};

class ConnectorBase;

class SelectionMarker : public Icon
{
public:
    SelectionMarker(CPanelLine* line, tagTIMESCALE* scale, bool start);
    bool SetStart(LONGLONG t, bool clamp = false) override;
    bool SetEnd(LONGLONG t, bool clamp = false) override;
    CRect GetRect() const override;
    CRect GetInvalidRect() const override;
    bool HitTest(POINT point) const override;
    void Draw(QPainter* dc) override;
    void SetHot(bool hot, const void* context) override;
    virtual bool GetTooltipText(CString& text) const;
    // Decides from the pair whether it is the start (the earlier one).
    void UpdateRole();
    void SetPartner(SelectionMarker* partner)
    {
        m_partner = partner;
        UpdateRole();
    }
    SelectionMarker* GetPartner() const { return m_partner; }
    bool IsStart() const { return m_isStart; }
    bool HasPriority() const { return m_priority; }
    void SetPriority(bool priority) { m_priority = priority; }
    // Shows the tip at the cursor while hot.
    void UpdateTip();

protected:
    SelectionMarker(CPanelLine* line, tagTIMESCALE* scale, UINT startId, UINT endId, bool start, bool inside,
                    bool drawLine, const ColorSpec& startTint, const ColorSpec& startHot, const ColorSpec& endTint,
                    const ColorSpec& endHot);
    bool MoveChecked(LONGLONG t, bool clamp);
    SelectionMarker* m_partner = nullptr;
    bool m_isStart;
    bool m_priority = false;
    bool m_drawLine;
    bool m_inside;
    UINT m_startId;
    UINT m_endId;
    ColorSpec m_startTint, m_startHot, m_endTint, m_endHot;
    QImage m_endImage, m_endHotImage;
};

class TaskMarkerEnd : public SelectionMarker
{
public:
    TaskMarkerEnd(CPanelLine* line, tagTIMESCALE* scale, bool start, const ColorSpec& tint, const ColorSpec& hot);
    bool SetEnd(LONGLONG t, bool clamp = false) override;
    bool SetStart(LONGLONG t, bool clamp = false) override;
    CRect GetRect() const override;
    void BeginDrag() override;
    bool GetTooltipText(CString& text) const override;
    void SetConnector(ConnectorBase* connector) { m_connector = connector; }
    ConnectorBase* GetConnector() const { return m_connector; }
    // Sets the band to the smaller and larger of the pair's times.
    void UpdateConnector();

private:
    ConnectorBase* m_connector = nullptr;
};

class ConnectorBase : public Icon
{
public:
    ConnectorBase(int flags, CPanelLine* line, tagTIMESCALE* scale, UINT id, const ColorSpec& tint,
                  const ColorSpec& hot);
    CRect GetRect() const override;
    void Draw(QPainter* dc) override;
    virtual bool GetTooltipText(CString& text) const = 0;
    void SetHandles(TaskMarkerEnd* start, TaskMarkerEnd* end);
    TaskMarkerEnd* GetStartHandle() const { return m_startHandle; }
    TaskMarkerEnd* GetEndHandle() const { return m_endHandle; }
    // Moves the handles (kept in the visible range) and the band; refused
    // without both handles or when start is after end.
    bool SetRange(LONGLONG start, LONGLONG end);
    void SetBandHot(bool hot);

protected:
    // The duration, start and end lines of a band's tip.
    void AppendTimes(CString& text) const;
    TaskMarkerEnd* m_startHandle = nullptr;
    TaskMarkerEnd* m_endHandle = nullptr;
};

class TaskConnector : public ConnectorBase
{
public:
    TaskConnector(CPanelLine* line, tagTIMESCALE* scale, ITavexEventTask* task, const ColorSpec& tint,
                  const ColorSpec& hot);
    bool GetTooltipText(CString& text) const override;
    ITavexEventTask* GetTask() const; // with a new reference

private:
    CComPtr<ITavexEventTask> m_task;
};

class VideoClipConnector : public ConnectorBase
{
public:
    VideoClipConnector(CPanelLine* line, tagTIMESCALE* scale, std::shared_ptr<IProjectMovieClip> clip,
                       const ColorSpec& tint, const ColorSpec& hot, int flags = 0);
    bool GetTooltipText(CString& text) const override;
    std::shared_ptr<IProjectMovieClip> GetClip() const { return m_clip; }

private:
    std::shared_ptr<IProjectMovieClip> m_clip;
};

class DisabledVideoClipConnector : public VideoClipConnector
{
public:
    DisabledVideoClipConnector(CPanelLine* line, tagTIMESCALE* scale, std::shared_ptr<IProjectMovieClip> clip);
    bool GetTooltipText(CString& text) const override
    {
        text.Empty();
        return true;
    }
};

// The zoom window pieces sit on the whole-length scale.
class ZoomObj : public Icon
{
public:
    ZoomObj(int flags, CPanelLine* line, tagTIMESCALE* scale, UINT id, const ColorSpec& tint, const ColorSpec& hot);
    CRect GetRect() const override;
    int GetStartX() const override;
    int GetEndX() const override;
};

class ZoomEnd : public ZoomObj
{
public:
    ZoomEnd(CPanelLine* line, tagTIMESCALE* scale, bool rightEnd, const ColorSpec& tint, const ColorSpec& hot);
    CRect GetRect() const override;
    void SetHot(bool hot, const void* context) override;
    void UpdateZoomTip();
    bool IsRightEnd() const { return m_rightEnd; }
    // The zoom tip's text for the scale.
    static CString ZoomText(const tagTIMESCALE& scale);

protected:
    ZoomEnd(int flags, CPanelLine* line, tagTIMESCALE* scale, UINT id, const ColorSpec& tint, const ColorSpec& hot);
    bool m_rightEnd = false;
};

class ZoomSlider : public ZoomEnd
{
public:
    ZoomSlider(CPanelLine* line, tagTIMESCALE* scale, const ColorSpec& tint, const ColorSpec& hot);
    CRect GetRect() const override;
    void Draw(QPainter* dc) override;
    void SetHot(bool hot, const void* context) override { CPanelObject::SetHot(hot, context); }
};

class TickMark : public CPanelObject
{
public:
    TickMark(CPanelLine* line, tagTIMESCALE* scale, bool major);
    CRect GetRect() const override;
    void Draw(QPainter* dc) override;
    bool IsMajor() const { return m_major; }

private:
    bool m_major;
};

class TickTime : public TickMark
{
public:
    TickTime(CPanelLine* line, tagTIMESCALE* scale, LONGLONG t);
    CRect GetRect() const override;
    void Draw(QPainter* dc) override;
    const CString& GetText() const { return m_text; }

private:
    CString m_text;
    QSize m_textSize;
};

// "%.2d:%.2d:%.2d.%.2d" of a 100-ns time (hours, minutes, seconds, hundredths).
CString TickLabel(LONGLONG t);
// The parts of a millisecond count: hours, minutes, seconds, hundredths.
void SplitMilliseconds(LONGLONG ms, int& h, int& m, int& s, int& hundredths);
// Up to 30 characters of a note, "\r\n" as one blank, "..." after a cut;
// "none" for an empty note.
CString ShortNote(const CString& note);
// Each channel 255 minus itself.
inline COLORREF InvertColour(COLORREF c)
{
    return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c));
}

} // namespace CPlayerPanelObjects
