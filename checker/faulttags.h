#pragma once

#include "casefold.h"
#include "viewtable.h"

#include <QString>

// The tag texts of the matcher's faults, one shared string per distinct text:
// a page of a million unclosed <p> keeps one "<p>", not a million.
class FaultTags
{
public:
    explicit FaultTags(QStringView work) : work(work), table(work) {}

    // The text work[start, end) followed by '>'.
    QString text(int start, int end)
    {
        const QStringView key(work.data() + start, end - start);
        const uint64_t hash = CaseFold::exactHash(key);
        const int entry = table.find(key, hash);
        if (entry >= 0)
            return table[entry].value;
        QString tag;
        tag.reserve(int(key.size()) + 1);
        tag.append(key.data(), int(key.size()));
        tag += QLatin1Char('>');
        table.insert(key, hash, tag);
        return tag;
    }

private:
    QStringView work;
    ViewTable<QString> table;
};
