/*
 * Counts closing tags in a hash table with linear probing, whose slots hold indices into entries,
 * or -1 when free; an entry, once added, keeps its index as the table grows.
 */
#include "opentags.h"

namespace {

uint32_t slotOf(uint64_t hash)
{
    return uint32_t((hash * 0x9e3779b97f4a7c15ull) >> 32);
}

} // namespace

int OpenTags::find(const ClosingTag &tag) const
{
    if (slots.empty())
        return -1;
    for (uint32_t slot = slotOf(tag.hash) & mask;; slot = (slot + 1) & mask) {
        const int entry = slots[slot];
        if (entry < 0 || isEntryOf(entry, tag))
            return entry;
    }
}

bool OpenTags::contains(const ClosingTag &tag) const
{
    const int entry = find(tag);
    return entry >= 0 && entries[size_t(entry)].count > 0;
}

int OpenTags::add(const ClosingTag &tag)
{
    int entry = find(tag);
    if (entry < 0) {
        // Growing first keeps the slots at most half full, so every probe ends at a -1: with 16
        // slots, the ninth entry doubles them to 32.
        if (2 * (entries.size() + 1) > slots.size())
            grow();
        uint32_t slot = slotOf(tag.hash) & mask;
        while (slots[slot] >= 0)
            slot = (slot + 1) & mask;
        entry = int(entries.size());
        slots[slot] = entry;
        entries.push_back({tag.hash, int(tag.name.data() - work.data()), int(tag.name.size()), 0});
    }
    ++entries[size_t(entry)].count;
    return entry;
}

void OpenTags::grow()
{
    slots.assign(slots.empty() ? 16 : 2 * slots.size(), -1);
    mask = uint32_t(slots.size() - 1);
    // Entries are distinct, so their stored hashes suffice to place them again, with no name
    // compared.
    for (size_t entry = 0; entry < entries.size(); ++entry) {
        uint32_t slot = slotOf(entries[entry].hash) & mask;
        while (slots[slot] >= 0)
            slot = (slot + 1) & mask;
        slots[slot] = int(entry);
    }
}
