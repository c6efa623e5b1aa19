#pragma once

#include "casefold.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

// The two tag lists as one hash table, looked up ignoring letter case the way
// QStringList::contains(tag, Qt::CaseInsensitive) does, without building a
// string per look-up. A tag "<name>" or "</name>" is looked up by its name (the
// text between "<" or "</" and the closing '>') and whether it is a closing
// tag. Read only after construction, so one set serves many threads.
class TagSet
{
public:
    enum Membership : uint8_t { InNeither = 0, Single = 1, Double = 2 };

    TagSet(const QStringList &singleTags, const QStringList &doubleTags);

    // name: the tag's name; nameHash: CaseFold::foldedHash(name).
    uint8_t membership(bool closing, QStringView name, uint64_t nameHash) const
    {
        const uint64_t hash = keyHash(closing, nameHash);
        for (uint32_t slot = uint32_t(hash) & mask;; slot = (slot + 1) & mask) {
            const int index = slots[int(slot)];
            if (index < 0)
                return InNeither;
            const Entry &entry = entries[index];
            if (entry.hash == hash && entry.closing == closing &&
                CaseFold::equalIgnoringCase(entry.name, name))
                return entry.membership;
        }
    }

private:
    struct Entry
    {
        uint64_t hash;
        QString name;
        bool closing;
        uint8_t membership;
    };

    static uint64_t keyHash(bool closing, uint64_t nameHash)
    {
        const uint64_t mixed =
            (nameHash ^ (closing ? 0x9e3779b97f4a7c15ull : 0)) * 0xff51afd7ed558ccdull;
        return mixed ^ (mixed >> 29);
    }
    void add(const QString &tag, Membership membership);

    QVector<Entry> entries;
    QVector<int> slots; // indices into entries, -1 for a free slot
    uint32_t mask = 0;
};
