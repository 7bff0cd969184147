// 5 x 5 colour matrices over (r, g, b, a, 1) in 0..1, as the drawing library
// applies them to bitmaps, and our own per-pixel application to
// non-premultiplied ARGB. Tests: tests/test_image_effects.cpp.
#pragma once

class QImage;

struct ColorMatrix {
    // m[row][column]: output channel j = sum over i of in[i] * m[i][j].
    float m[5][5] = {{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}};

    bool IsIdentity() const;
};

// The image converted to ARGB32 with the matrix applied to every pixel,
// each channel clamped to 0..255 and rounded.
QImage ApplyColorMatrix(const QImage& image, const ColorMatrix& matrix);
