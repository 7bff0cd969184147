// Scans of element values as the C runtime's scanf reads them, without the
// process locale: leading white space skipped, an optional sign, then digits
// up to the first character that does not belong to the number.
#pragma once

#include <QStringView>

#include <cstdint>

namespace tavex::xml {

// "%d" and "%u" (base 10) or "%x" (base 16, a leading "0x" accepted). The
// result wraps to 32 bits as the runtime's conversion does. False when no
// digit could be taken.
bool ScanInteger(QStringView text, int base, std::uint32_t& bits);

// "%f" into a float. False when the text does not start with a number.
bool ScanFloat(QStringView text, float& value);

} // namespace tavex::xml

namespace tavex::xml {

// One tag of a document: from a '<' to the next '>'.
struct Tag {
    qsizetype lt = -1;
    qsizetype gt = -1;
    bool closing = false; // '/' right after the '<'
    QStringView inner;    // everything between '<' and '>'
};

// The first tag whose '<' is at or after from; false when a '<' or its '>'
// is missing.
bool NextTag(QStringView text, qsizetype from, Tag& tag);

// A tag's name: its inner text up to the first blank.
QStringView TagName(QStringView inner);

// The text less one leading '<' and one trailing '>'.
QStringView StripAngles(QStringView text);

} // namespace tavex::xml
