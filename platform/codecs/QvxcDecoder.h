// The player's own decoder of QVXC screen video, in the shape of an
// installable video decompressor, so that packaged videos play where the
// codec is not installed. A frame of 1 to 10 bytes is a run-length stream as
// it stands; a longer one is a zlib stream of it. The run-length stream paints
// the output in memory order and leaves untouched pixels as they were, so
// frames after a key frame only describe changes.
// Tests: tests/QvxcDecoderTest.cpp, tests/QvxcDecoderFuzzTest.cpp.
#pragma once

#include <platform/codecs/Icm.h>
#include <platform/win/BitmapInfo.h>
#include <platform/win/WinTypes.h>

#include <cstddef>

// One per video stream.
struct QvxcState;

// Null when out of memory.
QvxcState* QvxcOpen();
bool QvxcClose(QvxcState* state);

// ICERR_OK when the input is QVXC at 8, 16, 24 or 32 bits and the output,
// when given, is uncompressed with the same depth, width and height and, when
// it states an image size, room for the whole image; ICERR_BADFORMAT
// otherwise.
LRESULT QvxcDecompressQuery(QvxcState* state, const BITMAPINFOHEADER* input, const BITMAPINFOHEADER* output);
// Checks as the query; fills in the output's image size when it is 0.
LRESULT QvxcDecompressBegin(QvxcState* state, const BITMAPINFOHEADER* input, BITMAPINFOHEADER* output);
// Decodes one frame of lpbiInput->biSizeImage bytes over the image at
// lpOutput, which holds the output format's whole image. ICERR_BADFORMAT for
// formats the query refuses, ICERR_INTERNAL (-4) when out of memory or when a
// frame over 10 bytes is not a complete zlib stream that fits the work buffer.
LRESULT QvxcDecompress(QvxcState* state, const ICDECOMPRESS* icd);
LRESULT QvxcDecompressEnd(QvxcState* state);

// Bytes per pixel x width x height x 2: the most a frame may inflate to.
std::size_t QvxcWorkBufferSize(const BITMAPINFOHEADER* output);
// Bytes from one row of the output to the next.
std::size_t QvxcStride(const BITMAPINFOHEADER* output);

// Paints a run-length stream of `length` bytes over the image of the output
// format (stride x height bytes at pixels). A record that would write outside
// the image or read past the stream ends the frame; what it painted stays.
// Depths other than 8, 16, 24 and 32 leave the image unchanged.
void QvxcRleDecode(const BITMAPINFOHEADER* output, BYTE* pixels, const BYTE* stream, std::size_t length);
