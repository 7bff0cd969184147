#include "ZipNames_p.h"

#include <QStringList>

namespace tavex::zip {

QString NormalisedEntryName(const QString& stored)
{
    QString name = stored;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name;
}

bool IsUnsafeEntryName(const QString& normalised)
{
    if (normalised.isEmpty() || normalised.startsWith(QLatin1Char('/')))
        return true;
    if (normalised.size() >= 2 && normalised[1] == QLatin1Char(':') && normalised[0].isLetter())
        return true;
    const QStringList parts = normalised.split(QLatin1Char('/'));
    for (const QString& part : parts)
        if (part == QLatin1String(".."))
            return true;
    return false;
}

QString StoredEntryName(const QString& relative)
{
    QString name = relative;
    name.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return name;
}

} // namespace tavex::zip
