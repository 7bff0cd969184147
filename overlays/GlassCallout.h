// Glassy callouts: an outline filled, bevelled along its edges, lit by a
// fixed light with a highlight and tinted, drawn into the callout bitmap.
// Tests: tests/test_glass_callout.cpp.
#pragma once

#include <overlays/CalloutShape.h>
#include <overlays/Vector3.h>

#include <QImage>

#include <cstdint>
#include <vector>

class QPainter;

namespace QVXCalloutEffects {

// The bevel's height as a function of the distance from the outline.
class IBevel
{
public:
    virtual ~IBevel() = default;
    virtual double HeightAt(double d) const = 0;
    virtual double GetWidth() const = 0;
    double GetMaxHeight() const { return HeightAt(GetWidth()); }
    virtual double SlopeAt(double d, double height) const = 0;
    virtual double SlopeAtDistance(double d) const = 0;
};

// A quarter circle of radius r.
class CCircleBevel : public IBevel
{
public:
    explicit CCircleBevel(double radius) : r(radius) {}
    double HeightAt(double d) const override;
    double GetWidth() const override { return r; }
    double SlopeAt(double d, double height) const override;
    double SlopeAtDistance(double d) const override;

    double r;
};

// A picture read pixel by pixel, colours as 32-bit ARGB.
class IFastPixelAccessBitmap
{
public:
    virtual ~IFastPixelAccessBitmap() = default;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual std::uint32_t GetPixel(int x, int y) const = 0;
    virtual std::uint32_t GetPixelChecked(int x, int y, int& status) const = 0;
    virtual std::uint32_t SamplePixel(double x, double y, int& status) const = 0;
    virtual void Reserved(std::uint32_t, std::uint32_t, std::uint32_t) = 0;
};

// One colour everywhere.
class CBlankBackground : public IFastPixelAccessBitmap
{
public:
    CBlankBackground(int width, int height, std::uint32_t colour) : m_width(width), m_height(height), m_colour(colour)
    {
    }
    int GetWidth() const override { return m_width; }
    int GetHeight() const override { return m_height; }
    std::uint32_t GetPixel(int, int) const override { return m_colour; }
    std::uint32_t GetPixelChecked(int, int, int&) const override { return m_colour; }
    std::uint32_t SamplePixel(double, double, int&) const override { return m_colour; }
    void Reserved(std::uint32_t, std::uint32_t, std::uint32_t) override {}

private:
    std::int32_t m_width;
    std::int32_t m_height;
    std::uint32_t m_colour;
};

class ILighting
{
public:
    virtual ~ILighting() = default;
    // A brightness offset added to each colour channel.
    virtual double Intensity(const Vector3& normal) const = 0;
};

class CGlassyLighting : public ILighting
{
public:
    CGlassyLighting(Vector3 lightDirection, double diffuseScale, double highlightScale, double highlightWidth,
                    double highlightStart);
    double Intensity(const Vector3& normal) const override;

    Vector3 light;
    double diffuseScale;
    double highlightScale;
    double highlightWidth;
    double highlightStart;
};

struct GlassCell {
    Vector3 normal;
    double height = -1.0;
};

struct GlassGrid {
    std::vector<GlassCell> cells; // row by row
    std::vector<std::size_t> rowStarts;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0; // right, bottom exclusive

    GlassCell& At(int x, int y)
    {
        return cells[rowStarts[static_cast<std::size_t>(y - top)] + static_cast<std::size_t>(x - left)];
    }
};

// The height field of the shape; clip, when given, cuts the box to it.
void BuildGlassGrid(GlassGrid& grid, const CalloutShape& shape, const IBevel& bevel, const QRect* clip = nullptr);
QImage ShadeGlassGrid(const GlassGrid& grid, const IFastPixelAccessBitmap& background, const ILighting& lighting,
                      std::uint32_t tint, double tintWeight, double ratio);
// Drawn unscaled at the grid's (left, top), cut to the painter's device.
void RenderGlassCallout(QPainter& painter, const IFastPixelAccessBitmap& background, const CalloutShape& shape,
                        const IBevel& bevel, const ILighting& lighting, std::uint32_t tint, double tintWeight,
                        double ratio);
Vector3 Refract(double ratio, const Vector3& incident, const Vector3& normal);

} // namespace QVXCalloutEffects
