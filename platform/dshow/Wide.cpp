/*
 * Copies and compares zero-terminated wide strings by code unit, with a null text counted as
 * length 0.
 */
#include <platform/dshow/Wide_p.h>

#include <cstring>

namespace tavex::dshow {

namespace {

std::size_t UnitCount(LPCWSTR text)
{
    std::size_t n = 0;
    if (text) {
        while (text[n])
            ++n;
    }
    return n;
}

} // namespace

WCHAR* DuplicateWide(LPCWSTR text)
{
    if (!text)
        return nullptr;
    const std::size_t n = UnitCount(text);
    auto* copy = new WCHAR[n + 1];
    std::memcpy(copy, text, n * sizeof(WCHAR));
    copy[n] = 0;
    return copy;
}

bool SameWide(LPCWSTR a, LPCWSTR b)
{
    if (!a || !b)
        return a == b;
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    // The loop stops at the first difference or at the end of a, so equality here means both ended
    // together.
    return *a == *b;
}

void CopyWideTruncated(WCHAR* target, std::size_t capacity, LPCWSTR text)
{
    // The capacity must be at least 1, for the terminator: with 4, "abcdef" becomes "abc".
    std::size_t n = UnitCount(text);
    if (n >= capacity)
        n = capacity - 1;
    if (n)
        std::memcpy(target, text, n * sizeof(WCHAR));
    target[n] = 0;
}

} // namespace tavex::dshow
