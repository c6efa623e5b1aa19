#pragma once

#include "blankedranges.h"
#include "unitview.h"

// Conventions of the scanner (the masking passes, the tag walk and the element
// matcher), in the manner of fast scanners:
// - The engine reads UTF-16 (char16_t) or well-formed UTF-8 (uchar) code
//   units with one code: every character the passes look for is ASCII, so
//   UTF-8 is checked as it lies. Offsets and lengths are code units of the
//   text read; the UTF-8 entry turns them into UTF-16 code units afterwards.
// - The text is read only. What the comment and instruction passes blank is
//   kept as ranges that the later passes read as '.' (blankedranges.h); the
//   raw text of script, style, svg, math and the text-only elements is
//   skipped by the walk.
// - Where a tag starts and ends, and where an element ends, is HTML's
//   reading: its tokenizer for '<' and quoted values, its tree construction
//   for the stack of open elements (elementmatcher.h), one table of its
//   elements (htmlelements.h). XML texts pair every tag in exact case.
// - Character tests are plain comparisons with ASCII code units ('<', '>',
//   white space, '!', '?', '-', '/', '=', quotes); nothing depends on the
//   locale. Letter case is folded for tag list look-ups exactly as Qt
//   compares ignoring case (casefold.h); a UTF-8 name with non-ASCII letters
//   is decoded for that. Names pair, and name HTML's elements, ignoring ASCII
//   case only.
// - Every search starts where the previous one of its kind stopped, or is
//   bounded by the tag it belongs to, so each pass reads the text once and
//   the whole check is linear in the text; runs are searched a vector or
//   four at a step (charsearch.h). The questions of the tree construction
//   ("is there a p in button scope?") are answered from links kept in each
//   open element, without walking the stack.
// - No string is built per tag: names are views, looked up by hash. Strings
//   are made only for faults.
// - Faults are plain data appended to one CheckResult in the order they are
//   found; nothing is formatted or translated here.
// - State lives in the objects of one check, never in the checker, so one
//   checker serves many threads at once.

template <typename Unit> class BlankedNames;
template <typename Unit> class ElementMatcher;
class TagSet;

// Hands every tag the walk gives (tagwalker.h) to the matcher as soon as it
// is found, and tells it of the text before a tag while it asks. With xml,
// the text is read as XML; with templated, template constructs may lie in
// names; with components (Vue), a tag ending in "/>" ends itself and a name
// with a capital first letter is no list entry.
template <typename Unit>
void scanTags(UnitView<Unit> text, const BlankedRanges &blanked, BlankedNames<Unit> &blankedNames,
              const TagSet &tags, bool xml, bool templated, bool components,
              ElementMatcher<Unit> &matcher);
