#pragma once

#include "unitview.h"

#include <QChar>
#include <QStringView>

#include <cstdint>

// Case folding that agrees with QString::compare(a, b, Qt::CaseInsensitive):
// Qt compares the folded value of each code unit in turn, where a low
// surrogate that follows a high surrogate is folded as the whole code point
// and every other unit on its own. Two strings compare equal exactly when
// they have the same length and the same folded value at every position.
// UTF-8 units may be folded here only when they are ASCII: a name with other
// bytes is decoded to UTF-16 first.
namespace CaseFold {

inline uint32_t foldedUnit(char16_t unit, char16_t previous)
{
    if (unit < 0x80)
        return uint32_t(unit) - u'A' < 26u ? unit + 0x20u : unit;
    if (QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(previous))
        return QChar::toCaseFolded(QChar::surrogateToUcs4(previous, unit));
    return QChar::toCaseFolded(uint(unit));
}

// Hash of the folded values, so that strings Qt compares equal ignoring case
// hash alike.
class Hasher
{
public:
    void add(uint32_t folded) { hash = (hash ^ folded) * 0x100000001b3ull; }
    uint64_t value() const { return hash; }

private:
    uint64_t hash = 0xcbf29ce484222325ull;
};

// Folds units after the first one without a preceding unit (the caller's
// string starts after a character that is not a high surrogate).
template <typename Unit> uint64_t foldedHash(UnitView<Unit> text)
{
    Hasher hasher;
    char16_t previous = 0;
    for (Unit unit : text) {
        hasher.add(foldedUnit(unit, previous));
        previous = unit;
    }
    return hasher.value();
}

inline uint64_t foldedHash(QStringView text)
{
    return foldedHash(unitsOf(text));
}

// Hash of the code units as they are, for exact look-ups.
template <typename Unit> uint64_t exactHash(UnitView<Unit> text)
{
    Hasher hasher;
    for (Unit unit : text)
        hasher.add(unit);
    return hasher.value();
}

// HTML's case rule for names: only ASCII letters fold.
template <typename Unit> Unit asciiLower(Unit unit)
{
    return unit >= Unit('A') && unit <= Unit('Z') ? Unit(unit + 32) : unit;
}

template <typename Unit>
Q_ALWAYS_INLINE bool equalIgnoringAsciiCase(UnitView<Unit> a, UnitView<Unit> b)
{
    if (a.size != b.size)
        return false;
    const Unit *x = a.data;
    const Unit *y = b.data;
    for (const Unit *end = x + a.size; x < end; ++x, ++y) {
        if (*x != *y && asciiLower(*x) != asciiLower(*y))
            return false;
    }
    return true;
}

// Hash of the units with ASCII letters folded: for an ASCII name the same as
// foldedHash.
template <typename Unit> uint64_t asciiFoldedHash(UnitView<Unit> text)
{
    Hasher hasher;
    for (Unit unit : text)
        hasher.add(uint32_t(asciiLower(unit)));
    return hasher.value();
}

struct AsciiCaseUnits
{
    template <typename Unit> bool operator()(UnitView<Unit> a, UnitView<Unit> b) const
    {
        return equalIgnoringAsciiCase(a, b);
    }
};

enum class Likeness { Different, EqualIgnoringCase, Identical };

template <typename Unit>
Q_ALWAYS_INLINE Likeness compareIgnoringCase(UnitView<char16_t> a, UnitView<Unit> b)
{
    if (a.size != b.size)
        return Likeness::Different;
    bool identical = true;
    char16_t previousA = 0;
    char16_t previousB = 0;
    for (int i = 0; i < a.size; ++i) {
        const char16_t ua = a[i];
        const char16_t ub = b[i];
        // Equal units after equal folded prefixes fold alike.
        if (ua != ub) {
            if (foldedUnit(ua, previousA) != foldedUnit(ub, previousB))
                return Likeness::Different;
            identical = false;
        }
        previousA = ua;
        previousB = ub;
    }
    return identical ? Likeness::Identical : Likeness::EqualIgnoringCase;
}

inline bool equalIgnoringCase(QStringView a, QStringView b)
{
    return compareIgnoringCase(unitsOf(a), unitsOf(b)) != Likeness::Different;
}

} // namespace CaseFold
