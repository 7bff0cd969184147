// A still picture shown for a set time: a picture of a given size cleared
// with a background colour, with an optional image from the project's image
// folder placed in one of eleven ways. The base of the title clip. On the
// production timeline it becomes black video of its duration with the
// picture laid over it, plus its audio note. Tests: tests/test_picture_clip.cpp.
#pragma once

#include <presenter/clips/ClipBase.h>

class CPictureClip : public CClipBase
{
public:
    enum ImagePosition {
        Center = 0,
        Stretch,
        Tile,
        UpperLeft,
        UpperCenter,
        UpperRight,
        CenterLeft,
        CenterRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };
    static constexpr LONGLONG kDefaultDuration = 40000000;

    CPictureClip();
    CPictureClip(const CPictureClip& other);
    CPictureClip& operator=(const CPictureClip& other);

    Kind GetClipKind() const override { return PictureClip; }
    void SetName(LPCWSTR name) override;
    using CClipBase::SetName;
    // A width x height ARGB picture drawn by Draw.
    std::unique_ptr<QImage> CreateThumbnail() override;
    // The larger of the duration and the audio note's length.
    LONGLONG GetDuration() override;
    LONGLONG AddToTimeline(CClipTimeline& timeline, LONGLONG& start, int width, int height) override;
    // After the head: width, height, duration (two words, low first),
    // background colour, match flag, image file, image position (4 raw
    // bytes). Loaded only from kClipSchema on.
    bool Serialize(CArchive& ar, DWORD schema) override;
    // Takes the target's size as the clip's, clears it with the background
    // colour and draws the image file at its position.
    virtual void Draw(QImage& target);

    // The picture clip has no properties dialog of its own.
    int EditProperties(const std::shared_ptr<QVXSorvaSession>&, bool) override { return 2; }
    bool HasPicture() const override { return ImageFileExists(); }
    CString GetImageFilePath() const override;
    bool ImageFileExists() const;
    CString GetImageFileName() const override { return m_imageFile; }
    // Takes the file name of the path; the file stays where it is.
    void SetPictureFromFile(LPCWSTR path) override;
    void ClearImageFile() { m_imageFile.Empty(); }
    // Copies a bmp, jpg, gif or png file into the image folder (title2,
    // title3, ... when the name is taken) and makes it the clip's image; the
    // path becomes the copy's. A path already there is taken as it is unless
    // forceCopy. False on any failure.
    bool ImportImageFile(CString& path, bool forceCopy);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // Values below 1 are ignored.
    void SetWidth(int width);
    void SetHeight(int height);
    LONGLONG GetPictureDuration() const { return m_duration; }
    // Stores the larger of the value and the audio note's length; answers it.
    LONGLONG SetDuration(LONGLONG duration);
    COLORREF GetBackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(COLORREF color);
    int GetImagePosition() const { return m_imagePosition; }
    void SetImagePosition(int position);
    BOOL GetMatchAudioNote() const { return m_matchAudioNote; }
    void SetMatchAudioNote(BOOL match) { m_matchAudioNote = match; }

    bool IsEqual(const CPictureClip& other) const;

protected:
    // The old title clip form keeps these behind its own part.
    void SetPictureFields(int width, int height, LONGLONG duration, COLORREF background)
    {
        m_width = width;
        m_height = height;
        m_duration = duration;
        m_backgroundColor = background;
    }

    COLORREF m_backgroundColor = 0;
    CString m_imageFile;
    int m_imagePosition = Center;
    int m_width = 800;
    int m_height = 600;
    LONGLONG m_duration = kDefaultDuration;
    BOOL m_matchAudioNote = 0;
};

// An existing file with the extension bmp, jpg, gif or png in any case; the
// title lies between the last separator and the last dot.
bool IsPictureFile(LPCWSTR path, CString* title, CString* extension);

// Where the image of that size goes on a W x H picture at the position
// (Stretch and Tile aside): the drawn rectangle, w and h at least 1.
QRect PlaceImage(int position, int pictureWidth, int pictureHeight, int imageWidth, int imageHeight);
