#include "tagset.h"

#include <algorithm>

namespace {

// Only '<' and '>' fold to '<' and '>', so only entries written "<...>" can
// equal a tag of the text.
bool isTagShaped(const QString &tag)
{
    const int last = tag.size() - 1;
    return tag.size() >= 2 && CaseFold::foldedUnit(tag.at(0).unicode(), 0) == u'<' &&
           CaseFold::foldedUnit(tag.at(last).unicode(), tag.at(last - 1).unicode()) == u'>';
}

// At most a quarter full, so that a look-up of a tag in neither list (most
// closing tags) ends after a probe or two.
int capacityFor(int count)
{
    int capacity = 16;
    while (capacity < 4 * count)
        capacity *= 2;
    return capacity;
}

} // namespace

TagSet::TagSet(const QStringList &singleTags, const QStringList &doubleTags)
{
    slots.resize(capacityFor(singleTags.size() + doubleTags.size() + Html::ElementCount));
    mask = uint32_t(slots.size() - 1);
    for (const QString &tag : singleTags)
        addTag(tag, Single);
    for (const QString &tag : doubleTags)
        addTag(tag, Double);
    // HTML's names after the lists' entries, so that a name spelled as an
    // entry still counts as spelled as listed.
    for (int element = Html::None + 1; element < Html::ElementCount; ++element) {
        const QString name = QString::fromLatin1(Html::info(Html::Element(element)).name);
        const int slot = add(false, name, InNeither);
        slots[slot].element = Html::Element(element);
        elementSlots[size_t(element)] = slot;
    }
}

void TagSet::addTag(const QString &tag, Membership membership)
{
    if (!isTagShaped(tag))
        return;
    const bool closing = tag.size() > 2 && tag.at(1) == QLatin1Char('/');
    const int nameStart = closing ? 2 : 1;
    add(closing, QStringView(tag).mid(nameStart, tag.size() - 1 - nameStart), membership);
}

// Entries that compare equal ignoring case share one slot and its membership.
// Returns the slot.
int TagSet::add(bool closing, QStringView name, Membership membership)
{
    const uint64_t hash = keyHash(closing, CaseFold::foldedHash(name));
    const UnitView<char16_t> units = unitsOf(name);
    uint32_t slot = uint32_t(hash) & mask;
    for (; slots[int(slot)].length >= 0; slot = (slot + 1) & mask) {
        Entry &entry = slots[int(slot)];
        if (entry.hash == hash && entry.length == name.size() && entry.closing == closing &&
            CaseFold::compareIgnoringCase(nameOf(entry), units) != CaseFold::Likeness::Different) {
            entry.membership |= membership;
            return int(slot);
        }
    }
    const bool ascii = std::all_of(units.begin(), units.end(), [](char16_t u) { return u < 0x80; });
    slots[int(slot)] = {hash,       names.size(), int(name.size()), closing, uint8_t(membership),
                        Html::None, ascii};
    closingTags = closingTags || closing;
    for (char16_t unit : units)
        names.append(unit);
    return int(slot);
}
