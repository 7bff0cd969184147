/*
 * Turns a background colour and an optional image file into a finished slide, stores the clip's
 * fields in an archive and puts the slide on a production timeline. Draw is the centre of it:
 * CreateThumbnail and AddToTimeline each hand it a fresh image, and it takes that image's size
 * over as the clip's. The image is kept as a bare file name and resolved to a path again at each
 * use, so a file that has gone leaves just the background. Changes to size, colour, position or
 * name drop the thumbnail, which would otherwise show the old state.
 */
#include <presenter/clips/PictureClip.h>

#include <presenter/clips/ClipTimeline.h>

#include <overlays/OverlayImage.h>
#include <platform/win/FileSystem.h>
#include <project/ClipPictures.h>
#include <project/ManagerProject.h>
#include <utility/PathUtils.h>

#include <QFile>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A COLORREF has no alpha of its own, so 255 is set here; 0x0000FF, for example, becomes opaque
// red because red is the low byte.
QColor OpaqueColor(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color), 255);
}

} // namespace

CPictureClip::CPictureClip() = default;

// IProjectClip is a virtual base, so the most derived class has to initialise it here itself. The
// class's own fields start at their defaults and are filled by the assignment.
CPictureClip::CPictureClip(const CPictureClip& other) : IProjectClip(other), CClipBase(other)
{
    *this = other;
}

CPictureClip& CPictureClip::operator=(const CPictureClip& other)
{
    if (this == &other)
        return *this;
    CClipBase::operator=(other);
    m_backgroundColor = other.m_backgroundColor;
    m_imageFile = other.m_imageFile;
    m_imagePosition = other.m_imagePosition;
    m_width = other.m_width;
    m_height = other.m_height;
    m_duration = other.m_duration;
    m_matchAudioNote = other.m_matchAudioNote;
    // The thumbnail shows the fields from before the assignment, and other's is not taken over.
    DeleteThumbnail();
    return *this;
}

// The name is no part of this class's picture, but a title clip draws it, so a new name makes the
// thumbnail stale.
void CPictureClip::SetName(LPCWSTR name)
{
    CClipBase::SetName(name);
    DeleteThumbnail();
}

std::unique_ptr<QImage> CPictureClip::CreateThumbnail()
{
    auto picture = std::make_unique<QImage>(m_width, m_height, QImage::Format_ARGB32);
    // A QImage with a side below 1 is null. The pixels of a new one are undefined until Draw fills
    // them.
    if (picture->isNull())
        return nullptr;
    Draw(*picture);
    return picture;
}

LONGLONG CPictureClip::GetDuration()
{
    // A note of 50000000 with a stored duration of 40000000 gives 50000000; m_duration itself
    // stays as it is.
    return std::max(m_duration, GetAudioNoteLength());
}

bool CPictureClip::Serialize(CArchive& ar, DWORD schema)
{
    CClipBase::Serialize(ar, schema);
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(m_width) << static_cast<LONG>(m_height);
        // The value turns unsigned before the shift, so no sign bits come in from above.
        ar << static_cast<DWORD>(m_duration & 0xFFFFFFFF)
           << static_cast<DWORD>(static_cast<ULONGLONG>(m_duration) >> 32);
        ar << static_cast<DWORD>(m_backgroundColor) << static_cast<LONG>(m_matchAudioNote) << m_imageFile;
        const LONG position = m_imagePosition;
        ar.Write(&position, sizeof position);
        return true;
    }
    // The base part has been read by now. The picture fields stay untouched, and
    // CTitleClip::Serialize sets size, duration and background from its own older layout.
    if (schema < kClipSchema)
        return true;
    LONG width = 0, height = 0, match = 0, position = 0;
    DWORD low = 0, high = 0, background = 0;
    ar >> width >> height >> low >> high >> background >> match >> m_imageFile;
    ar.ReadExact(&position, sizeof position);
    m_width = width;
    m_height = height;
    // The high word is widened before the shift: high 1 and low 5 give 4294967301.
    m_duration = static_cast<LONGLONG>((static_cast<ULONGLONG>(high) << 32) | low);
    m_backgroundColor = background;
    m_matchAudioNote = match;
    m_imagePosition = position;
    DeleteThumbnail();
    return true;
}

// Each offset is 0, half the free space or all of it. A 200 x 100 image on 800 x 600 lands at
// (300, 250) for Center and at (600, 500) for LowerRight. Other values give an empty rectangle.
QRect PlaceImage(int position, int W, int H, int w, int h)
{
    switch (position) {
    case CPictureClip::Center:
        return {(W - w) / 2, (H - h) / 2, w, h};
    case CPictureClip::UpperLeft:
        return {0, 0, w, h};
    case CPictureClip::UpperCenter:
        return {(W - w) / 2, 0, w, h};
    case CPictureClip::UpperRight:
        return {W - w, 0, w, h};
    case CPictureClip::CenterLeft:
        return {0, (H - h) / 2, w, h};
    case CPictureClip::CenterRight:
        return {W - w, (H - h) / 2, w, h};
    case CPictureClip::LowerLeft:
        return {0, H - h, w, h};
    case CPictureClip::LowerCenter:
        return {(W - w) / 2, H - h, w, h};
    case CPictureClip::LowerRight:
        return {W - w, H - h, w, h};
    default:
        return {};
    }
}

void CPictureClip::Draw(QImage& target)
{
    // The size is taken before any early return, so it holds even when no image can be drawn.
    m_width = target.width();
    m_height = target.height();
    target.fill(OpaqueColor(m_backgroundColor));
    if (m_imageFile.IsEmpty() || !ImageFileExists())
        return;
    const CString path = GetImageFilePath();
    QImage image(QString(NativePath(path)));
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return;

    const float W = static_cast<float>(m_width), H = static_cast<float>(m_height);
    const float iw = static_cast<float>(image.width()), ih = static_cast<float>(image.height());
    float w = iw, h = ih;
    // Only an image too large for the picture is shrunk, by the side that is tighter, keeping its
    // proportions: 1600 x 900 on 800 x 600 takes factor 0.5 and becomes 800 x 450.
    if (iw > W || ih > H) {
        const float factor = iw / ih < W / H ? H / ih : W / iw;
        w = iw * factor;
        h = ih * factor;
    }
    // A picture larger than 800 x 600 both ways scales the image with it.
    const float ry = H > 600.0f ? H / std::max(h, 600.0f) : 0.0f;
    // The divisor is never below the fitted size, so the enlarged image cannot outgrow the
    // picture. On 1600 x 1200 a 400 x 300 image gets factor 2, while one that already fills the
    // picture gets 1. If either side is within 800 or 600, nothing is enlarged.
    const float rx = W > 800.0f ? W / std::max(w, 800.0f) : 0.0f;
    if (rx > 0.0f && ry > 0.0f) {
        const float r = std::min(rx, ry);
        w *= r;
        h *= r;
    }
    // A thin image would round to nothing and leave no tile size.
    const int wi = std::max(1, static_cast<int>(std::floor(w + 0.5f)));
    const int hi = std::max(1, static_cast<int>(std::floor(h + 0.5f)));

    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_imagePosition == Stretch) {
        // Stretch draws the source image directly and ignores the fitted size and the proportions.
        painter.drawImage(QRect(0, 0, m_width, m_height), image);
    } else if (m_imagePosition == Tile) {
        // Adding 0.999 before the cut rounds up: 800 / 300 gives 3 columns, the last cut off by
        // the edge, while 800 / 400 stays at 2.
        const int columns = static_cast<int>(W / static_cast<float>(wi) + 0.999f);
        const int rows = static_cast<int>(H / static_cast<float>(hi) + 0.999f);
        // The tile is one pixel larger than its step each way, so neighbours overlap and no
        // background line shows between them.
        const QImage tile = image.scaled(wi + 1, hi + 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        for (int i = 0; i < columns; ++i)
            for (int j = 0; j < rows; ++j)
                painter.drawImage(QPoint(i * wi, j * hi), tile);
    } else {
        const QRect place = PlaceImage(m_imagePosition, m_width, m_height, wi, hi);
        if (!place.isEmpty())
            painter.drawImage(place, image);
    }
}

// Returns the end of the clip, while start itself is only read. A usable width and height become
// the clip's own; if either is below 1, both come from the clip.
LONGLONG CPictureClip::AddToTimeline(CClipTimeline& timeline, LONGLONG& start, int width, int height)
{
    if (width < 1 || height < 1) {
        width = m_width;
        height = m_height;
    } else {
        SetWidth(width);
        SetHeight(height);
    }
    const LONGLONG P = start;
    // The duration covers the audio note, so a note placed at P ends no later than the slide.
    const LONGLONG D = GetDuration();
    ITimeline& t = timeline.Timeline();
    // Failed insertions do not stop the road: the overlay still goes on.
    t.InsertBlank(kVideoTrack, P, D, width, height, FALSE);
    timeline.AddCameraBlank(P, D, width, height);
    if (AudioNoteExists()) {
        const LONGLONG N = GetAudioNoteLength();
        t.AddAudioClip(kAudioTrack, GetAudioNotePath(), P, P + N, 0, N, 2, FALSE, FALSE, FALSE);
    }
    auto* overlay = new COverlayImageAbove;
    overlay->MovieWidth = width;
    overlay->MovieHeight = height;
    auto* picture = new QImage(width, height, QImage::Format_ARGB32);
    // Draw is virtual, so a title clip's text gets into the overlay picture by this call.
    Draw(*picture);
    overlay->SetSourceImage(picture);
    overlay->SetFadeInEffect(0);
    overlay->SetFadeOutEffect(0);
    overlay->UseTColor = 0;
    overlay->SetDestRect(0, 0, width, height);
    overlay->SetStartTime(P);
    overlay->SetEndTime(P + D);
    overlay->SetOverlayName(GetName());
    timeline.AddOverlay(overlay);
    return P + D;
}

// Checks the folder only; whether the file itself is there is for ImageFileExists to tell.
CString CPictureClip::GetImageFilePath() const
{
    const CString path = tavex::project::PicturePathOf(m_imageFile);
    if (path.IsEmpty() || !IsDirectory(GetFolderOfPath(path)))
        return {};
    return path;
}

bool CPictureClip::ImageFileExists() const
{
    const CString path = GetImageFilePath();
    return !path.IsEmpty() && FileExists(path) && !IsDirectory(path);
}

// On failure both path and the clip's image name are as they were, since they are set only after
// the copy has succeeded.
bool CPictureClip::ImportImageFile(CString& path, bool forceCopy)
{
    CString title, extension;
    if (!IsPictureFile(path, &title, &extension))
        return false;
    CManagerProject* project = CManagerProject::GetExistingInstance();
    const CString folder = project ? project->GetImagesFolder() : CString();
    if (folder.IsEmpty() || !IsDirectory(folder))
        return false;
    CString name = title + u"." + extension;
    CString destination = folder;
    AppendPath(destination, name);
    if (path == destination && !forceCopy) {
        m_imageFile = name;
        return true;
    }
    // With logo.png and logo2.png taken, the copy becomes logo3.png. AppendPath changes
    // destination, so each round starts from the folder again.
    for (int n = 2; FileExists(destination); ++n) {
        name.Format(u"%s%i.%s", title.GetString(), n, extension.GetString());
        destination = folder;
        AppendPath(destination, name);
    }
    // QFile::copy does not overwrite, so a file that turns up under this name after the loop makes
    // the import fail.
    if (!QFile::copy(QString(NativePath(path)), QString(NativePath(destination))))
        return false;
    path = destination;
    m_imageFile = name;
    DeleteThumbnail();
    return true;
}

// A null path leaves the clip without an image.
void CPictureClip::SetPictureFromFile(LPCWSTR path)
{
    m_imageFile = path ? GetFileNameOfPath(path) : CString();
    DeleteThumbnail();
}

void CPictureClip::SetWidth(int width)
{
    if (width < 1)
        return;
    m_width = width;
    DeleteThumbnail();
}

void CPictureClip::SetHeight(int height)
{
    if (height < 1)
        return;
    m_height = height;
    DeleteThumbnail();
}

// The note can change after this call, which is why GetDuration compares the two again.
LONGLONG CPictureClip::SetDuration(LONGLONG duration)
{
    m_duration = std::max(duration, GetAudioNoteLength());
    DeleteThumbnail();
    return m_duration;
}

void CPictureClip::SetBackgroundColor(COLORREF color)
{
    m_backgroundColor = color;
    DeleteThumbnail();
}

void CPictureClip::SetImagePosition(int position)
{
    m_imagePosition = position;
    DeleteThumbnail();
}

// Compares the stored duration, not the one GetDuration gives, and the image by its name rather
// than its pixels.
bool CPictureClip::IsEqual(const CPictureClip& other) const
{
    return CClipBase::IsEqual(other) && m_width == other.m_width && m_height == other.m_height &&
           m_duration == other.m_duration && m_matchAudioNote == other.m_matchAudioNote &&
           m_backgroundColor == other.m_backgroundColor && m_imagePosition == other.m_imagePosition &&
           m_imageFile == other.m_imageFile;
}

// The outputs are written only on success and may be null. The extension keeps its case and has no
// dot: Photo.JPG gives Photo and JPG.
bool IsPictureFile(LPCWSTR path, CString* title, CString* extension)
{
    if (!path || !FileExists(path) || IsDirectory(path))
        return false;
    CString t, e;
    if (!SplitFileTitleAndExtension(path, &t, &e))
        return false;
    const CString lower = e;
    if (lower.CompareNoCase(u"bmp") != 0 && lower.CompareNoCase(u"jpg") != 0 && lower.CompareNoCase(u"gif") != 0 &&
        lower.CompareNoCase(u"png") != 0)
        return false;
    if (title)
        *title = t;
    if (extension)
        *extension = e;
    return true;
}
