// The named-entity table of EscapeHtml and UnescapeHtml, in table order.
#pragma once

#include <platform/win/WinTypes.h>

#include <span>

namespace tavex::xml {

struct NamedEntity {
    WCHAR ch;
    LPCWSTR name; // with its '&' and ';'
};

std::span<const NamedEntity> NamedEntities();

} // namespace tavex::xml
