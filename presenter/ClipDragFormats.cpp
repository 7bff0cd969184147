#include <presenter/ClipDragFormats.h>

#include <presenter/clips/MovieClip.h>
#include <presenter/clips/TitleClip.h>

#include <platform/win/Archive.h>
#include <platform/win/File.h>

#include <functional>

const CString kStoryboardDragFormat = u"Tavex Storyboard Format";
const CString kClipBinDragFormat = u"TavexManagerClipFormat";

namespace {

QByteArray Stored(const std::function<void(CArchive&)>& write)
{
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    QByteArray bytes(static_cast<qsizetype>(file.GetLength()), '\0');
    file.SeekToBegin();
    if (!bytes.isEmpty())
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return MakeDragBlock(bytes);
}

// Runs read on the whole block; false when it ran short.
bool Loaded(QByteArray block, const std::function<void(CArchive&)>& read)
{
    CMemFile file(reinterpret_cast<BYTE*>(block.data()), static_cast<UINT>(block.size()));
    try {
        CArchive ar(&file, CArchive::load);
        read(ar);
    } catch (CArchiveException* e) {
        e->Delete();
        return false;
    }
    return true;
}

} // namespace

int ThumbKindOf(const IProjectClip* clip)
{
    if (!clip)
        return -1;
    switch (clip->GetClipKind()) {
    case IProjectClip::VideoClip:
        return 2;
    case IProjectClip::TitleClip:
        return 0;
    case IProjectClip::GraphClip:
        return 1;
    default:
        return -1;
    }
}

QByteArray WriteStoryboardBlock(int storyboardIndex, int clipCount)
{
    return Stored([&](CArchive& ar) { ar << static_cast<DWORD>(storyboardIndex) << static_cast<DWORD>(clipCount); });
}

bool ReadStoryboardBlock(const QByteArray& block, int& storyboardIndex, int& clipCount)
{
    if (block.size() < 8)
        return false;
    DWORD index = 0, count = 0;
    if (!Loaded(block, [&](CArchive& ar) { ar >> index >> count; }))
        return false;
    storyboardIndex = static_cast<int>(index);
    clipCount = static_cast<int>(count);
    return clipCount != 0 && storyboardIndex != -1;
}

QByteArray WriteClipBinBlock(const std::vector<DWORD>& clipHandles)
{
    return Stored([&](CArchive& ar) {
        ar << static_cast<DWORD>(clipHandles.size());
        for (DWORD handle : clipHandles)
            ar << handle;
    });
}

bool ReadClipBinBlock(const QByteArray& block, std::vector<std::shared_ptr<IProjectClip>>& clips)
{
    clips.clear();
    if (block.size() < 4)
        return false;
    DWORD count = 0;
    std::vector<DWORD> handles;
    const bool read = Loaded(block, [&](CArchive& ar) {
        ar >> count;
        // A count the block cannot hold is damage, not a reason to allocate.
        if (count > static_cast<DWORD>((block.size() - 4) / 4))
            return;
        handles.resize(count);
        for (DWORD& handle : handles)
            ar >> handle;
    });
    if (!read || handles.size() != count)
        return false;
    std::vector<std::shared_ptr<IProjectClip>> found;
    for (DWORD handle : handles) {
        auto* clip = CDragPayloadTable::Instance().Find<std::shared_ptr<IProjectClip>>(handle);
        if (!clip)
            return false;
        found.push_back(*clip);
    }
    clips = std::move(found);
    return true;
}

std::shared_ptr<IProjectClip> CopyClip(const std::shared_ptr<IProjectClip>& clip)
{
    if (auto* movie = dynamic_cast<CMovieClip*>(clip.get()))
        return std::make_shared<CMovieClip>(*movie);
    if (auto* title = dynamic_cast<CTitleClip*>(clip.get()))
        return std::make_shared<CTitleClip>(*title);
    return clip ? clip->Clone() : nullptr;
}
