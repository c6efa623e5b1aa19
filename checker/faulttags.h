#pragma once

#include "casefold.h"
#include "utf8.h"
#include "viewtable.h"

#include <QString>

#include <vector>

// The tag texts of the matcher's faults, one shared string per distinct text:
// a page of a million unclosed <p> keeps one "<p>", not a million.
template <typename Unit> class FaultTags
{
public:
    explicit FaultTags(int listSlots) : listed(size_t(listSlots)) {}

    // The opening tag of a name spelled as the list entry in slot: found by
    // the slot, without hashing the name.
    QString listedText(int slot, UnitView<Unit> name)
    {
        QString &tag = listed[size_t(slot)];
        if (tag.isNull())
            tag = text(false, name);
        return tag;
    }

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
    std::vector<QString> listed; // by list slot
};
