#pragma once

#include "viewtable.h"

// A closing tag "</name>", kept by its name: a view into the working text and
// a hash of its code units as they are.
struct ClosingTag
{
    QStringView name;
    uint64_t hash;
};

// The closing tags of the elements waiting for them, as a counted set (one
// entry per distinct closing tag, with the number of elements waiting for it).
// Closing tags compare exactly.
class OpenTags
{
public:
    explicit OpenTags(QStringView work) : table(work) {}

    // Adds one occurrence; returns the closing tag's entry.
    int add(const ClosingTag &tag)
    {
        int entry = table.find(tag.name, tag.hash);
        if (entry < 0)
            entry = table.insert(tag.name, tag.hash, 0);
        ++table[entry].value;
        return entry;
    }
    void removeOne(int entry) { --table[entry].value; }
    bool contains(const ClosingTag &tag) const
    {
        const int entry = table.find(tag.name, tag.hash);
        return entry >= 0 && table[entry].value > 0;
    }
    bool isEntryOf(int entry, const ClosingTag &tag) const
    {
        return table.isKeyOf(table[entry], tag.name, tag.hash);
    }
    ClosingTag closingTag(int entry) const
    {
        return {table.keyOf(table[entry]), table[entry].hash};
    }

private:
    ViewTable<int> table;
};
