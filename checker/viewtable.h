#pragma once

#include "unitview.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Keys compared unit for unit.
struct ExactUnits
{
    template <typename Unit> bool operator()(UnitView<Unit> a, UnitView<Unit> b) const
    {
        return a == b;
    }
};

// A hash table keyed by views of code units (into the checked text or into
// names the engine keeps), compared by Equal (exactly by default), so that
// keeping and finding a key builds no string. Entries are never removed, and
// their indices stay valid. The caller supplies each key's hash, which keys
// that Equal holds equal must share.
template <typename Unit, typename Value, typename Equal = ExactUnits> class ViewTable
{
public:
    struct Entry
    {
        uint64_t hash;
        UnitView<Unit> key;
        Value value;
    };

    int find(UnitView<Unit> key, uint64_t hash) const
    {
        if (slots.empty())
            return -1;
        for (uint32_t slot = slotOf(hash) & mask;; slot = (slot + 1) & mask) {
            const int index = slots[slot];
            if (index < 0 || isKeyOf(entries[size_t(index)], key, hash))
                return index;
        }
    }

    int insert(UnitView<Unit> key, uint64_t hash, Value value)
    {
        if (4 * (entries.size() + 1) > slots.size())
            grow();
        const int index = int(entries.size());
        slots[freeSlot(hash)] = index;
        entries.push_back({hash, key, std::move(value)});
        return index;
    }

    int size() const { return int(entries.size()); }
    Entry &operator[](int index) { return entries[size_t(index)]; }
    const Entry &operator[](int index) const { return entries[size_t(index)]; }

private:
    static bool isKeyOf(const Entry &entry, UnitView<Unit> key, uint64_t hash)
    {
        return entry.hash == hash && Equal()(entry.key, key);
    }
    static uint32_t slotOf(uint64_t hash) { return uint32_t((hash * 0x9e3779b97f4a7c15ull) >> 32); }

    uint32_t freeSlot(uint64_t hash) const
    {
        uint32_t slot = slotOf(hash) & mask;
        while (slots[slot] >= 0)
            slot = (slot + 1) & mask;
        return slot;
    }

    // At most a quarter full.
    void grow()
    {
        slots.assign(slots.empty() ? 16 : 2 * slots.size(), -1);
        mask = uint32_t(slots.size() - 1);
        for (size_t index = 0; index < entries.size(); ++index)
            slots[freeSlot(entries[index].hash)] = int(index);
    }

    std::vector<Entry> entries;
    std::vector<int> slots; // indices into entries, -1 for a free slot
    uint32_t mask = 0;
};
