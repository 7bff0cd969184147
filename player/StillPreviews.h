// The two still pictures that stand in for the movie window: the welcome
// picture of an empty player (CLogoPreview) and a storyboard's still
// (CPosterPreview), each fitted into its window with black around it.
// Tests: tests/test_frame_saving.cpp.
#pragma once

#include <media/MoviePreviewWnd.h>

#include <QImage>

#include <memory>

class CLogoPreview : public CMoviePreviewWnd
{
public:
    CLogoPreview();
    const QImage& GetImage() const { return m_image; }
    // Where the picture is drawn in a client of that size (aspect kept, centred).
    static QRect FitRect(const QSize& image, const QSize& client);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
    QImage m_image;
};

class CPosterPreview : public CMoviePreviewWnd
{
public:
    // Takes the image (null for none); position and duration in 100-ns units.
    void SetPoster(std::unique_ptr<QImage> image, LONGLONG position, LONGLONG duration);
    const QImage* GetImage() const { return m_image.get(); }
    int GetImageWidth() const { return m_width; }
    int GetImageHeight() const { return m_height; }

    HRESULT UpdateVideoWindow(bool attach, bool refresh) override;
    void SetShrinkToFit(bool on) override;
    bool ScrollBy(int dx, int dy, bool apply) override;
    LONGLONG GetDuration() override { return m_duration; }
    LONGLONG GetPosition(bool) override { return m_position; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
    std::unique_ptr<QImage> m_image;
    int m_width = 0, m_height = 0;
    LONGLONG m_position = 0, m_duration = 0;
    bool m_busy = false;
};
