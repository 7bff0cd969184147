/*
 * Keeps contours as rings of indices inside one vertex array. Append maintains the links, while
 * the two walkers follow them and also end on links that were edited into something other than a
 * proper ring.
 */
#include <overlays/CalloutShape.h>

namespace QVXCalloutEffects {

void CalloutShape::Append(double x, double y, bool startContour)
{
    const auto index = static_cast<std::int32_t>(m_vertices.size());
    CalloutVertex v{x, y, index};
    if (!startContour && !m_vertices.empty()) {
        CalloutVertex& previous = m_vertices.back();
        // The new vertex takes over the link back to the start of the ring: after three appends
        // the links are 1, 2, 0. This must come before push_back, which may move the array and
        // leave the reference dangling.
        v.next = previous.next;
        previous.next = index;
    }
    m_vertices.push_back(v);
}

std::vector<std::size_t> CalloutShape::ContourStarts() const
{
    std::vector<std::size_t> starts;
    std::vector<bool> seen(m_vertices.size(), false);
    for (std::size_t i = 0; i < m_vertices.size(); ++i) {
        if (seen[i])
            continue;
        starts.push_back(i);
        // Marks the whole ring as seen, so its other vertices do not count as starts. The walk
        // ends at a seen vertex or at a link outside the array.
        for (std::size_t j = i; j < m_vertices.size() && !seen[j];) {
            seen[j] = true;
            const std::int32_t n = m_vertices[j].next;
            if (n < 0 || static_cast<std::size_t>(n) >= m_vertices.size())
                break;
            j = static_cast<std::size_t>(n);
        }
    }
    return starts;
}

std::vector<std::size_t> CalloutShape::Contour(std::size_t start) const
{
    std::vector<std::size_t> ring;
    std::vector<bool> seen(m_vertices.size(), false);
    // A start past the end gives an empty ring, and the seen flags stop a link into the middle of
    // a ring from looping forever.
    for (std::size_t j = start; j < m_vertices.size() && !seen[j];) {
        seen[j] = true;
        ring.push_back(j);
        const std::int32_t n = m_vertices[j].next;
        if (n < 0 || static_cast<std::size_t>(n) >= m_vertices.size())
            break;
        j = static_cast<std::size_t>(n);
    }
    return ring;
}

bool CalloutShape::operator==(const CalloutShape& other) const
{
    if (m_vertices.size() != other.m_vertices.size())
        return false;
    for (std::size_t i = 0; i < m_vertices.size(); ++i) {
        const CalloutVertex& a = m_vertices[i];
        const CalloutVertex& b = other.m_vertices[i];
        // Coordinates compare exactly, and the links count too, so the same outline stored in
        // another vertex order is not equal.
        if (a.x != b.x || a.y != b.y || a.next != b.next)
            return false;
    }
    return true;
}

} // namespace QVXCalloutEffects
