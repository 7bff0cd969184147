// The kit's movie: a collection of tag records in order, counting its
// ShowFrame tags, written as an uncompressed "FWS" file (header, stage
// RECT, 8.8 frame rate with a zero fraction, frame count, tags, End).
// Writing restarts the character counter. Tests: tests/test_swf_movie.cpp.
#pragma once

#include <platform/swf/SwfObjects.h>

#include <QString>

class FSWFMovie
{
public:
    FSWFMovie() = default;
    FSWFMovie(const FSWFMovie&) = delete;
    FSWFMovie& operator=(const FSWFMovie&) = delete;

    // Takes ownership; a ShowFrame tag counts one frame.
    void AddFObj(FDT* tag);
    void IncrementFrameCount() { ++m_frames; }
    int FrameCount() const { return m_frames; }
    size_t TagCount() const { return m_tags.size(); }

    // The whole file. stage in twips.
    std::vector<uint8_t> Bytes(int version, const FRect& stage, int fps) const;
    // Writes the file through a temporary beside it, renamed over path
    // when complete; false (and nothing left behind) when it cannot. The
    // character counter restarts either way.
    bool WriteMovie(const QString& path, int version, const FRect& stage, int fps) const;

private:
    std::vector<std::unique_ptr<FDT>> m_tags;
    int m_frames = 0;
};
