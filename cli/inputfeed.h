#pragma once

#include "inputlist.h"

#include <QtGlobal>

#include <array>
#include <atomic>
#include <memory>

struct FileSettings;

// The inputs of a run as the walk finds them, each with its settings: one
// thread adds them, and any thread reads those added before it learnt how
// many there are (from size() or from the one who added them). Entries never
// move: they live in blocks that double in size, so that none is copied as
// the feed grows and no reader needs a lock.
class InputFeed
{
public:
    struct Entry
    {
        Input input;
        const FileSettings *settings = nullptr;
    };

    // On the adding thread only.
    void add(Input &&input, const FileSettings *settings)
    {
        const Place place = placeOf(count);
        std::unique_ptr<Entry[]> &block = blocks[size_t(place.block)];
        if (!block)
            block.reset(new Entry[size_t(firstBlock) << place.block]);
        block[size_t(place.offset)] = {std::move(input), settings};
        count.store(count.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }

    int size() const { return count.load(std::memory_order_acquire); }

    const Entry &at(int index) const
    {
        const Place place = placeOf(index);
        return blocks[size_t(place.block)][size_t(place.offset)];
    }

private:
    static constexpr int firstBlock = 256;

    struct Place
    {
        int block;
        int offset;
    };

    // Block k holds firstBlock << k entries, from firstBlock * (2^k - 1) on.
    static Place placeOf(int index)
    {
        const quint32 scaled = quint32(index) / firstBlock + 1;
        const int block = 31 - qCountLeadingZeroBits(scaled);
        return {block, index - firstBlock * ((1 << block) - 1)};
    }

    std::array<std::unique_ptr<Entry[]>, 24> blocks; // 256 * (2^24 - 1) entries: past any int
    std::atomic<int> count{0};
};
