#pragma once

#include <QStringView>

class ElementMatcher;
class TagSet;

// The attribute pass and the single-tag pass in one walk over the working
// text, handing every remaining tag to the matcher as soon as it is found.
// Both passes pair each '<' with the first '>' after it and resume after that
// '>', so they see the same tags: the attribute pass cuts a tag at its first
// space, the single-tag pass drops the tags the single list holds, and what
// is left is exactly what the matcher reads. The text is not written: a cut
// tag ends at its space, which counts as the '>' put there.
void scanTags(QStringView work, const TagSet &tags, ElementMatcher &matcher);
