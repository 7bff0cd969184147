// The helpers of the three-dimensional transitions: bilinear column
// drawing, textured planes, fold meshes and the page curl.
// Tests: tests/test_transitions_3d.cpp.
#pragma once

#include <overlays/LockedBitmap.h>
#include <overlays/Vector3.h>

#include <cstdint>
#include <vector>

struct TexPoint {
    double x = 0.0; // half-widths, -1 left edge
    double z = 0.0; // depth, negative toward the viewer
    double u = 0.0; // 0..1 across A, 1..2 across B
};

struct TexColumn {
    double scale = 999999.0;
    double u = -1.0; // no surface
    int reversed = 0;
};

// Three colour bytes weighted by fx, fy in 0..255; the fourth byte 0xFF.
std::uint32_t BlendBilinear(std::uint32_t c00, std::uint32_t c10, std::uint32_t c01, std::uint32_t c11, int fx, int fy);
void DrawTextureColumn(const LockedBitmap& source, LockedBitmap& surface, int column, double s, double t0, double dv);
void DrawScaledColumn(const LockedBitmap& source, LockedBitmap& surface, int column, double s, double k);
void DrawTexturedPlane(LockedBitmap& surface, QImage& bitmap, const RECT* sourceRect, Vector3 P0, Vector3 U, Vector3 V,
                       double d, bool cull);
std::vector<TexColumn> BuildFoldColumns(int width, double d, const std::vector<TexPoint>& points);
void DrawFoldColumns(LockedBitmap& surface, QImage& a, QImage& b, const std::vector<TexColumn>& columns);
// mode 0 turns the page, 1 rolls it.
void RenderPageCurl(LockedBitmap& surface, QImage& a, QImage& b, double x, double distance, int mode, double radius);
