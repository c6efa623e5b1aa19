#pragma once

#include "casefold.h"
#include "tagset.h"
#include "utf8.h"

// A tag's name looked up in the lists, ignoring case as Qt does. UTF-16 names
// and ASCII UTF-8 names are folded where they lie; a UTF-8 name with other
// letters is decoded to UTF-16 first, so that it folds exactly as Qt folds
// the decoded text.
inline TagSet::Match lookUpName(const TagSet &tags, bool closing, UnitView<char16_t> name)
{
    return tags.find(closing, name, CaseFold::foldedHash(name));
}

inline TagSet::Match lookUpName(const TagSet &tags, bool closing, UnitView<uchar> name)
{
    if (Utf8::isAscii(name))
        return tags.find(closing, name, CaseFold::foldedHash(name));
    Utf8::Utf16Buffer units;
    Utf8::decode(name, units);
    const UnitView<char16_t> decoded{units.constData(), int(units.size())};
    return lookUpName(tags, closing, decoded);
}
