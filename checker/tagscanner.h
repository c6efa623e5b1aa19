#pragma once

#include <QStringView>

// Conventions of the scanner (the masking passes, this walk and the element
// matcher), in the manner of fast scanners:
// - Offsets and lengths are UTF-16 code units of the checked text, the same
//   numbers in the working text and in the caller's text: blanking writes one
//   '.' for one code unit and never moves anything.
// - Character tests are plain comparisons with ASCII code units ('<', '>',
//   ' ', '!', '?', '-', '/'); nothing depends on the locale. Letter case is
//   folded only for tag list look-ups, exactly as Qt compares ignoring case
//   (casefold.h).
// - Every search starts where the previous one of its pass stopped, or is
//   bounded by the tag it belongs to, so each pass reads the text once and
//   the whole check is linear in the text; runs are searched eight or 32
//   units a step (charsearch.h).
// - No string is built per tag: names are views into the working text,
//   looked up by hash. Strings are made only for faults.
// - Faults and spans are plain data appended to one CheckResult in the order
//   they are found; nothing is formatted or translated here.
// - State lives in the objects of one check, never in the checker, so one
//   checker serves many threads at once.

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
