#include "tagset.h"

namespace {

// Only '<' and '>' fold to '<' and '>', so only entries written "<...>" can
// equal a tag of the text.
bool isTagShaped(const QString &tag)
{
    const int last = tag.size() - 1;
    return tag.size() >= 2 && CaseFold::foldedUnit(tag.at(0).unicode(), 0) == u'<' &&
           CaseFold::foldedUnit(tag.at(last).unicode(), tag.at(last - 1).unicode()) == u'>';
}

int capacityFor(int count)
{
    int capacity = 16;
    while (capacity < 2 * count)
        capacity *= 2;
    return capacity;
}

} // namespace

TagSet::TagSet(const QStringList &singleTags, const QStringList &doubleTags)
{
    slots.fill(-1, capacityFor(singleTags.size() + doubleTags.size()));
    mask = uint32_t(slots.size() - 1);
    for (const QString &tag : singleTags)
        add(tag, Single);
    for (const QString &tag : doubleTags)
        add(tag, Double);
}

// Entries that compare equal ignoring case share one slot and its membership.
void TagSet::add(const QString &tag, Membership membership)
{
    if (!isTagShaped(tag))
        return;
    const bool closing = tag.size() > 2 && tag.at(1) == QLatin1Char('/');
    const int nameStart = closing ? 2 : 1;
    const QString name = tag.mid(nameStart, tag.size() - 1 - nameStart);
    const uint64_t hash = keyHash(closing, CaseFold::foldedHash(name));
    uint32_t slot = uint32_t(hash) & mask;
    for (; slots[int(slot)] >= 0; slot = (slot + 1) & mask) {
        Entry &entry = entries[slots[int(slot)]];
        if (entry.hash == hash && entry.closing == closing &&
            CaseFold::equalIgnoringCase(entry.name, name)) {
            entry.membership |= membership;
            return;
        }
    }
    slots[int(slot)] = entries.size();
    entries.append({hash, name, closing, uint8_t(membership)});
}
