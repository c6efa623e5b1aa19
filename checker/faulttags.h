#pragma once

#include "casefold.h"
#include "utf8.h"
#include "viewtable.h"

#include <QString>

// The tag texts of the matcher's faults, one shared string per distinct text:
// a page of a million unclosed <p> keeps one "<p>", not a million.
template <typename Unit> class FaultTags
{
public:
    // "<name>", or "</name>" for a closing tag, decoded to UTF-16.
    QString text(bool closing, UnitView<Unit> name)
    {
        ViewTable<Unit, QString> &table = closing ? closingTags : openingTags;
        const uint64_t hash = CaseFold::exactHash(name);
        const int entry = table.find(name, hash);
        if (entry >= 0)
            return table[entry].value;
        const QString tag = (closing ? QStringLiteral("</") : QStringLiteral("<")) +
                            Utf8::toQString(name) + QLatin1Char('>');
        table.insert(name, hash, tag);
        return tag;
    }

private:
    ViewTable<Unit, QString> openingTags;
    ViewTable<Unit, QString> closingTags;
};
