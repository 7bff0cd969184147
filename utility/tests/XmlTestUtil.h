// Small helpers shared by the utility tests: readable text in failure output.
#pragma once

#include <platform/win/CString.h>

#include <QString>

#include <string>

namespace xmltest {

inline std::string U8(const CString& s)
{
    return s.toUtf8();
}
inline std::string U8(LPCWSTR s)
{
    return QString::fromUtf16(s).toStdString();
}
inline std::string U8(const QString& s)
{
    return s.toStdString();
}

} // namespace xmltest
