// The outline of a callout: vertices with a link to the next vertex of the
// same contour, every contour a closed ring. Tests: tests/test_callout_polygon.cpp.
#pragma once

#include <cstdint>
#include <vector>

namespace QVXCalloutEffects {

struct CalloutVertex {
    double x = 0.0;
    double y = 0.0;
    std::int32_t next = 0;
};

class CalloutShape
{
public:
    // A vertex that starts a contour, or the first one, closes on itself;
    // any other goes into the ring of the vertex appended before it, right
    // after it, so vertices appended in order form one ring.
    void Append(double x, double y, bool startContour);
    void Clear() { m_vertices.clear(); }

    bool empty() const { return m_vertices.empty(); }
    std::size_t size() const { return m_vertices.size(); }
    const CalloutVertex& operator[](std::size_t i) const { return m_vertices[i]; }
    CalloutVertex& operator[](std::size_t i) { return m_vertices[i]; }
    const std::vector<CalloutVertex>& Vertices() const { return m_vertices; }
    std::vector<CalloutVertex>& Vertices() { return m_vertices; }

    // The index of each contour's first vertex (in order of appearance)
    // and the vertices of one contour in ring order.
    std::vector<std::size_t> ContourStarts() const;
    std::vector<std::size_t> Contour(std::size_t start) const;

    bool operator==(const CalloutShape&) const;

private:
    std::vector<CalloutVertex> m_vertices;
};

} // namespace QVXCalloutEffects
