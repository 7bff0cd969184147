/*
 * Collects owned tags in order and serialises them into one file image, which WriteMovie then
 * saves. The body is built before the file header because the header states the total length.
 */
#include <platform/swf/SwfDisplay.h>
#include <platform/swf/SwfMovie.h>

#include <QSaveFile>

void FSWFMovie::AddFObj(FDT* tag)
{
    if (!tag)
        return;
    if (dynamic_cast<FDTShowFrame*>(tag))
        ++m_frames;
    m_tags.emplace_back(tag);
}

std::vector<uint8_t> FSWFMovie::Bytes(int version, const FRect& stage, int fps) const
{
    FSWFStream body;
    stage.Write(&body);
    body.WriteByte(0);
    body.WriteByte(uint32_t(fps) & 0xFF);
    body.WriteWord(uint32_t(m_frames));
    for (const auto& tag : m_tags)
        tag->WriteToSWFStream(&body);
    FDT::WriteTagHeader(&body, stagEnd, 0);

    FSWFStream file;
    file.WriteBytes("FWS", 3);
    file.WriteByte(uint32_t(version) & 0xFF);
    // The 8 bytes are signature (3), version (1) and this length field (4), so a body of 20 bytes
    // gives 28.
    file.WriteDWord(uint32_t(body.Size() + 8));
    file.Append(body);
    return file.Bytes();
}

bool FSWFMovie::WriteMovie(const QString& path, int version, const FRect& stage, int fps) const
{
    const std::vector<uint8_t> bytes = Bytes(version, stage, fps);
    // Tags took their ids when constructed, so the restart leaves this movie's ids as they are. It
    // comes before the first early return.
    swfkit::ResetCharacterIds();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
