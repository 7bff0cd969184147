// The composer's scalers: a source's picture converted, and stretched where
// asked, into BGRA rows. Large pictures are converted on a few threads, the
// rows split by swscale itself, which gives the same bytes as one thread.
#pragma once

#include <platform/dshow/ffmpeg/FFmpegCommon_p.h>

#include <cstddef>
#include <vector>

extern "C" {
#include <libavutil/pixfmt.h>
}

struct SwsContext;

namespace tavex::dshow::editing {

// The threads a dw x dh output is converted on, given the processors the
// process may use: one below kSharedPictureFrom bytes, otherwise
// PictureThreads (Processors.h).
int ScalerThreads(int dw, int dh, int processors);

// Null where swscale has no such conversion.
SwsContext* NewScaler(int sw, int sh, AVPixelFormat from, int dw, int dh, int threads);

// The whole frame into dh rows of dw BGRA pixels from `to` on, toStride
// bytes apart (negative for rows laid from the bottom up); nothing past a
// row's dw pixels is written. swscale writes whole runs of 16 pixels, so a
// width that is not a multiple of 16 goes through `scratch` (rows padded)
// and is copied. False when it failed.
bool ScaleFrame(SwsContext* scaler, const AVFrame* frame, unsigned char* to, int toStride, int dw, int dh,
                std::vector<unsigned char>* scratch);

// A frame that lends swscale height rows of width BGRA pixels, top down.
ffmpeg::FramePtr BorrowBgra(const unsigned char* rows, int width, int height);

} // namespace tavex::dshow::editing
