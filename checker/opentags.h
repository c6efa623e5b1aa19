#pragma once

#include <QStringView>

#include <cstdint>
#include <cstring>
#include <vector>

// A closing tag "</name>", kept by its name: a view into the working text and
// the name's CaseFold::foldedHash, so that keeping and looking it up builds no
// string.
struct ClosingTag
{
    QStringView name;
    uint64_t hash;
};

// The closing tags of the elements waiting for them, as a counted set. Closing
// tags compare exactly.
class OpenTags
{
public:
    explicit OpenTags(QStringView work) : work(work) {}

    // Adds one occurrence; returns the name's entry, stable until destruction.
    int add(const ClosingTag &tag);
    void removeOne(int entry) { --entries[size_t(entry)].count; }
    bool contains(const ClosingTag &tag) const;

    bool isEntryOf(int entry, const ClosingTag &tag) const
    {
        const Entry &e = entries[size_t(entry)];
        return e.hash == tag.hash && e.length == tag.name.size() &&
               std::memcmp(work.data() + e.start, tag.name.data(),
                           size_t(e.length) * sizeof(QChar)) == 0;
    }
    QStringView name(int entry) const { return nameOf(entries[size_t(entry)]); }

private:
    struct Entry
    {
        uint64_t hash;
        int start;
        int length;
        int count;
    };

    QStringView nameOf(const Entry &e) const { return work.mid(e.start, e.length); }
    int find(const ClosingTag &tag) const;
    void grow();

    QStringView work;
    std::vector<Entry> entries; // one per distinct name ever added
    std::vector<int> slots;     // indices into entries, -1 for a free slot
    uint32_t mask = 0;
};
