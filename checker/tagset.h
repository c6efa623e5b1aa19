#pragma once

#include "casefold.h"
#include "htmlelements.h"

#include <QStringList>
#include <QVector>

#include <array>
#include <cstdint>

// The two tag lists as one hash table, looked up ignoring letter case the way
// QStringList::contains(tag, Qt::CaseInsensitive) does, without building a
// string per look-up. A tag "<name>" or "</name>" is looked up by its name (the
// text between "<" or "</" and the closing '>') and whether it is a closing
// tag. The table also holds the names of HTML's elements, in neither list
// unless the lists hold them, so that the same look-up tells the element.
// Read only after construction, so one set serves many threads.
class TagSet
{
public:
    enum Membership : uint8_t { InNeither = 0, Single = 1, Double = 2 };

    TagSet(const QStringList &singleTags, const QStringList &doubleTags);

    // A tag's entry: its slot, whether the tag spells its name exactly as
    // the entry does (the first of the list entries equal ignoring case), and
    // HTML's element of that name, for the entries that have one. Eight
    // bytes, so that it is handed back in one register.
    struct Match
    {
        int slot = -1;
        uint8_t membership = InNeither;
        bool spelledAsListed = false;
        Html::Element element = Html::None;
    };

    // name: the tag's name, UTF-16 or ASCII; nameHash: CaseFold::foldedHash(name);
    // asciiName: every unit of the name is ASCII.
    template <typename Unit>
    Q_ALWAYS_INLINE Match find(bool closing, UnitView<Unit> name, uint64_t nameHash,
                               bool asciiName = false) const
    {
        const uint64_t hash = keyHash(closing, nameHash);
        for (uint32_t slot = uint32_t(hash) & mask;; slot = (slot + 1) & mask) {
            const Entry &entry = slots[int(slot)];
            if (entry.length < 0)
                return {};
            if (entry.hash != hash || entry.length != name.size || entry.closing != closing)
                continue;
            const CaseFold::Likeness likeness =
                asciiName && entry.ascii ? compareAscii(nameOf(entry), name)
                                         : CaseFold::compareIgnoringCase(nameOf(entry), name);
            if (likeness != CaseFold::Likeness::Different)
                return {int(slot), entry.membership, likeness == CaseFold::Likeness::Identical,
                        entry.element};
        }
    }

    // Whether any entry is a closing tag: the built-in lists have none, so
    // closing tags need no look-up.
    bool hasClosingTags() const { return closingTags; }
    int slotCount() const { return slots.size(); }
    // The slot of an element's name.
    int slotOf(Html::Element element) const { return elementSlots[element]; }

private:
    // A free slot has no length. Names (without "<", "</" and '>') are kept
    // one after the other in names.
    struct Entry
    {
        uint64_t hash = 0;
        int nameStart = 0;
        int length = -1;
        bool closing = false;
        uint8_t membership = InNeither;
        Html::Element element = Html::None;
        bool ascii = true; // every unit of the name is ASCII
    };

    // Two ASCII names of one length: ASCII letters fold as Qt folds them,
    // and nothing else does.
    template <typename Unit>
    static Q_ALWAYS_INLINE CaseFold::Likeness compareAscii(UnitView<char16_t> a, UnitView<Unit> b)
    {
        bool identical = true;
        for (int i = 0; i < a.size; ++i) {
            const uint32_t ua = a[i];
            const uint32_t ub = b[i];
            if (ua == ub)
                continue;
            if ((ua | 0x20) != (ub | 0x20) || (ua | 0x20) - 'a' >= 26u)
                return CaseFold::Likeness::Different;
            identical = false;
        }
        return identical ? CaseFold::Likeness::Identical : CaseFold::Likeness::EqualIgnoringCase;
    }

    static uint64_t keyHash(bool closing, uint64_t nameHash)
    {
        const uint64_t mixed =
            (nameHash ^ (closing ? 0x9e3779b97f4a7c15ull : 0)) * 0xff51afd7ed558ccdull;
        return mixed ^ (mixed >> 32);
    }
    UnitView<char16_t> nameOf(const Entry &entry) const
    {
        return {names.constData() + entry.nameStart, entry.length};
    }
    int add(bool closing, QStringView name, Membership membership);
    void addTag(const QString &tag, Membership membership);

    QVector<Entry> slots;
    std::array<int, Html::ElementCount> elementSlots{};
    QVector<char16_t> names;
    uint32_t mask = 0;
    bool closingTags = false;
};
