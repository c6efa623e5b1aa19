/*
 * Keeps a stack of open elements and turns tags that do not pair up into faults in the result.
 * HTML goes through a loop: mode() derives the current mode from the document phase and the stack,
 * and startTagIn, endTagIn or textIn applies the rules of that mode, returning true when the same
 * tag or text must be looked at again. XML skips the modes and pairs names in exact letter case.
 * The topmost table holds, by name key, the index of the highest open element of that name, so it
 * must change in step with the stack. At the end of the text, finish ends what is still open.
 */
#include "elementmatcher.h"

#include "namelookup.h"
#include "recording.h"

using namespace Html;

template <typename Unit>
ElementMatcher<Unit>::ElementMatcher(UnitView<Unit> text, const BlankedNames<Unit> &blankedNames,
                                     const TagSet &tags, const MarkupCheckOptions &options,
                                     bool xml, bool components, CheckResult &result)
    : text(text), blankedNames(blankedNames), tags(tags), faultTags(tags.slotCount()),
      allowOmittedEndTags(options.allowOmittedEndTags), xml(xml), components(components),
      slotCount(tags.slotCount()), colgroupSlot(tags.slotOf(Html::Colgroup)), result(result)
{
    // One entry for each listed name, -1 meaning that none is open. otherKey lengthens the table
    // for names outside the list.
    state.topmost.assign(size_t(slotCount), -1);
}

// --- names and keys ---

template <typename Unit> int ElementMatcher<Unit>::otherKeyOf(const Tag<Unit> &tag)
{
    const TagSet::Match &match = tag.match;
    // In XML a listed name in another letter case must not share the listed slot, or a tag could
    // be paired with one spelled differently. It gets a key of its own among the exact names.
    if (xml) {
        if (match.spelledAsListed)
            return match.slot;
        return otherKey(tag.name, CaseFold::exactHash(tag.name), true, true);
    }
    // A capital marks a component, whose case counts: Card and card get different keys and do not
    // end each other.
    if (components && startsWithCapital(tag.name))
        return otherKey(tag.name, CaseFold::exactHash(tag.name), true, true);
    // The hash must be the one endKeyOf computes for the same name, or the end tag would miss the
    // entry made here. The hash stored in the tag is reused only for an ASCII name that has been
    // hashed.
    const uint64_t hash =
        tag.ascii && tag.hashed ? tag.foldedHash : CaseFold::asciiFoldedHash(tag.name);
    return otherKey(tag.name, hash, true, false);
}

// Finds the key for an end tag without adding its name: -1 means that no start tag has made a key
// for it. The element stays None except for a name found in the list under the HTML rules.
template <typename Unit>
int ElementMatcher<Unit>::endKeyOf(const Tag<Unit> &tag, Html::Element &element)
{
    element = Html::None;
    if (xml) {
        const TagSet::Match match = lookUpName(tags, false, tag.name);
        if (match.spelledAsListed)
            return match.slot;
        return otherKey(tag.name, CaseFold::exactHash(tag.name), false, true);
    }
    if (components && startsWithCapital(tag.name))
        return otherKey(tag.name, CaseFold::exactHash(tag.name), false, true);
    // Only a plain ASCII name is looked up in the list; one unit of 0x80 or more sends the name to
    // the table of other names.
    bool ascii = tag.keptName < 0;
    for (const Unit unit : tag.name)
        ascii = ascii && unit < 0x80;
    if (ascii) {
        const TagSet::Match match = lookUpName(tags, false, tag.name);
        if (match.slot >= 0) {
            element = match.element;
            return match.slot;
        }
    }
    return otherKey(tag.name, CaseFold::asciiFoldedHash(tag.name), false, false);
}

// Gives a name outside the list its key, which stays the same for the whole check. Exact and
// case-folded names live in separate tables, so the caller must choose the hash that belongs to
// the table.
template <typename Unit>
int ElementMatcher<Unit>::otherKey(UnitView<Unit> name, uint64_t hash, bool add, bool exact)
{
    int entry = exact ? exactNames.find(name, hash) : otherNames.find(name, hash);
    if (entry < 0) {
        if (!add)
            return -1;
        // Both tables draw from one series of numbers, so their keys cannot collide: with 3 folded
        // and 2 exact names the next number is 5, and its key is slotCount + 5.
        const int next = otherNames.size() + exactNames.size();
        entry = exact ? exactNames.insert(name, hash, next) : otherNames.insert(name, hash, next);
    }
    const int key = slotCount + (exact ? exactNames[entry].value : otherNames[entry].value);
    // A key handed out here is used as an index into topmost without a further check, so the table
    // has to reach it first.
    if (key >= int(state.topmost.size()))
        state.topmost.resize(size_t(key) + 1, -1);
    return key;
}

// --- the stack ---

// A text that keeps many elements open may keep nearly one for each "<x>" in
// it: room for that is reserved as address space, whose pages are touched
// only as elements come, so that they are not copied each time the stack
// grows. Small texts grow as usual.
template <typename Unit> void ElementMatcher<Unit>::reserveForDeepText()
{
    ElementStack &stack = state.stack;
    if (stack.room() < (1u << 16))
        return;
    // The shortest element start takes three units, hence a third of the text: 300,000 units
    // reserve 100,001 entries. The cap is 4,194,304 entries, reached by texts of about 12.6
    // million units.
    const size_t most = std::min(size_t(text.size / 3 + 1), size_t(1) << 22);
    stack.reserve(most);
}

// Opens an element that the text has no tag for. The start of -1 marks it, and endWithout relies
// on that to end it without a fault. The element needs a slot in the tag list, since its key
// indexes topmost.
template <typename Unit> void ElementMatcher<Unit>::pushImplied(Html::Element element)
{
    OpenElement &open = state.stack.push();
    open.start = -1;
    open.nameRef = 0;
    open.key = tags.slotOf(element);
    open.element = element;
    open.flags = OpenElement::OwnEndSlow;
    pushStep(open, Html::info(element));
}

// Ends the top element by something other than its own end tag. The ender is the tag that forced
// it, or null when text or the end of the text did. The stack must not be empty.
template <typename Unit> void ElementMatcher<Unit>::popWithout(const Tag<Unit> *ender)
{
    // A copy, because the entry is gone from the stack by the time endWithout reads it.
    const OpenElement top = state.stack.back();
    // The next lower element of the same name becomes the topmost again, or -1 when there is none.
    state.topmost[size_t(top.key)] = top.belowSameName;
    state.stack.pop();
    endWithout(top, ender);
    // Keeps the rule that the top of the stack is never a dead entry; without it the next pop
    // would end an element that was already taken off.
    dropDeadTop();
}

// Elements that HTML took off the stack while others stood above them go
// once they are on top.
template <typename Unit> void ElementMatcher<Unit>::dropDeadTop()
{
    while (!state.stack.empty() && (state.stack.back().flags & OpenElement::Dead))
        state.stack.pop();
}

// Ends the elements above index and then the one at index. With own set, the tag is that element's
// own end tag, while those above it still count as ended by a foreign tag. The index must be that
// of a live element: -1 would empty the stack and then pop once more.
template <typename Unit>
void ElementMatcher<Unit>::popUntil(int index, const Tag<Unit> &tag, bool own)
{
    // The element at index is live, so dropping dead entries cannot go past it and the loop stops
    // with it on top.
    while (int(state.stack.size()) - 1 > index)
        popWithout(&tag);
    if (own)
        popOwn();
    else
        popWithout(&tag);
}

template <typename Unit> void ElementMatcher<Unit>::popThroughByText(int index)
{
    // The element at index goes too. The index must not be -1, for which the test would hold even
    // on an empty stack.
    while (int(state.stack.size()) - 1 >= index)
        popWithout(nullptr);
}

// Takes the element at index off the stack, the elements above it staying
// open: it is marked dead, and the links of those above it that pass through
// it are made again. It is the topmost element of its name.
template <typename Unit> void ElementMatcher<Unit>::takeOff(int index)
{
    ElementStack &stack = state.stack;
    OpenElement &open = stack[size_t(index)];
    // As the topmost of its name, the element is not linked from above by belowSameName, so
    // resetting this one entry is enough to unlink it.
    state.topmost[size_t(open.key)] = open.belowSameName;
    open.flags |= OpenElement::Dead;
    const uint32_t groups = Html::info(open.element).groups;
    // The three nearest links lead only to elements of these groups, so for another element there
    // is nothing to make again.
    if (!(groups & (Special | ListItemBoundary | ScopeBoundary)))
        return;
    // Going upwards, each entry takes itself if it is live and in the group, else the link of the
    // entry below, which has just been made. With special elements at 1 and 3 and plain ones at 4
    // and 5, taking off 3 turns the links of 3, 4 and 5 from 3 to 1.
    for (size_t i = size_t(index); i < stack.size(); ++i) {
        OpenElement &element = stack[i];
        const OpenElement *below = i > 0 ? &stack[i - 1] : nullptr;
        const bool live = !(element.flags & OpenElement::Dead);
        const uint32_t own = live ? Html::info(element.element).groups : 0;
        element.nearestSpecial = (own & Special) ? int(i) : below ? below->nearestSpecial : -1;
        element.nearestListItemBoundary = (own & ListItemBoundary) ? int(i)
                                          : below                  ? below->nearestListItemBoundary
                                                                   : -1;
        element.nearestScopeBoundary = (own & ScopeBoundary) ? int(i)
                                       : below               ? below->nearestScopeBoundary
                                                             : -1;
    }
}

template <typename Unit> void ElementMatcher<Unit>::removeAt(int index, const Tag<Unit> *ender)
{
    // Copied before takeOff, since dropDeadTop may remove the entry.
    const OpenElement open = state.stack[size_t(index)];
    takeOff(index);
    endWithout(open, ender);
    dropDeadTop();
}

// Records an element that ended without its own end tag: first who ended it, for a later stray end
// tag, then a fault if one is due. The caller has already unlinked the element.
template <typename Unit>
void ElementMatcher<Unit>::endWithout(const OpenElement &open, const Tag<Unit> *ender)
{
    // Implied elements have no tag to point at, and a body or html element whose end tag has come
    // stays on the stack only for what follows it.
    if (open.start < 0 || (open.flags & OpenElement::EndTagSeen))
        return;
    if (ender) {
        // The table grows only once a tag has ended some other element, so stray must check its
        // length.
        if (state.ended.size() <= size_t(open.key))
            state.ended.resize(std::max(state.topmost.size(), size_t(open.key) + 1));
        // Only the latest case for a name is kept. It is stored ahead of the returns below, so
        // even an element that earns no fault can explain a stray end tag.
        state.ended[size_t(open.key)] = {open.start, open.nameRef, ender->start, nameRefOf(*ender),
                                         ender->closing};
    }
    if ((open.flags & OpenElement::Quiet) || (!xml && open.element == Plaintext))
        return;
    const RelatedTag endedBy = ender ? relatedOf(*ender) : RelatedTag();
    const int length = lengthOf(open.nameRef, false);
    // Some HTML elements may leave out their end tag. They get the milder fault, or none when the
    // options allow it, and never count as unclosed.
    if (!xml && (Html::info(open.element).groups & OmissibleEnd)) {
        if (!allowOmittedEndTags)
            result.faults.append(
                {FaultKind::OmittedEndTag, open.start, length, tagTextOf(open), endedBy, {}});
        return;
    }
    result.faults.append(
        {FaultKind::UnclosedElement, open.start, length, tagTextOf(open), endedBy, {}});
}

// --- questions ---

template <typename Unit> int ElementMatcher<Unit>::inButtonScope(Html::Element element) const
{
    // The higher of the two boundaries wins: with a p at 4, a button at 6 and another boundary at
    // 0, the p is out of reach from inside the button.
    const int boundary = std::max(nearest(&OpenElement::nearestScopeBoundary), topmostOf(Button));
    return inScope(topmostOf(element), boundary);
}

template <typename Unit> int ElementMatcher<Unit>::inListItemScope(Html::Element element) const
{
    // The ol and ul are boundaries as well, so an end tag in a nested list cannot reach an li of
    // the outer list.
    const int boundary =
        std::max({nearest(&OpenElement::nearestScopeBoundary), topmostOf(Ol), topmostOf(Ul)});
    return inScope(topmostOf(element), boundary);
}

template <typename Unit> int ElementMatcher<Unit>::inTableScope(Html::Element element) const
{
    // Only html, table and template bound this scope. The common scope boundaries are left out on
    // purpose, since a table part has to see past what stands inside the table.
    const int boundary = std::max({topmostOf(HtmlElement), topmostOf(Table), topmostOf(Template)});
    return inScope(topmostOf(element), boundary);
}

// The topmost open element of the name with no marker element above it: the
// formatting element that a tag of that name acts on.
template <typename Unit> int ElementMatcher<Unit>::activeFormatting(int key) const
{
    const int index = topmostOf(key);
    if (index < 0)
        return -1;
    // The markers are derived from the open elements themselves. With an a at 3 and a td at 6 the
    // marker is 6, so a tag inside the cell does not act on the a outside it.
    const int marker =
        std::max({topmostOf(Applet), topmostOf(Object), topmostOf(Marquee), topmostOf(Td),
                  topmostOf(Th), topmostOf(Caption), topmostOf(Template)});
    return index > marker ? index : -1;
}

template <typename Unit> int ElementMatcher<Unit>::anyHeadingInScope() const
{
    // Gives the highest heading in scope, or -1 when there is none.
    int heading = -1;
    for (Html::Element element : {H1, H2, H3, H4, H5, H6})
        heading = std::max(heading, inScope(element));
    return heading;
}

template <typename Unit> typename ElementMatcher<Unit>::Mode ElementMatcher<Unit>::mode() const
{
    // Outside the body phase the phase alone decides, whatever is on the stack, so code that opens
    // or ends head and noscript there must set the phase as well.
    switch (state.phase) {
    case DocumentPhase::BeforeHtml:
        return Mode::BeforeHtml;
    case DocumentPhase::BeforeHead:
        return Mode::BeforeHead;
    case DocumentPhase::InHead:
        return Mode::InHead;
    case DocumentPhase::InHeadNoscript:
        return Mode::InHeadNoscript;
    case DocumentPhase::AfterHead:
        return Mode::AfterHead;
    case DocumentPhase::AfterBody:
        return Mode::AfterBody;
    case DocumentPhase::AfterAfterBody:
        return Mode::AfterAfterBody;
    case DocumentPhase::InBody:
        break;
    }
    // In the body phase the mode follows from the stack, so a pop restores the earlier mode
    // without further work. An empty stack counts as body.
    switch (state.stack.empty() ? Html::Mode::Body : topMode()) {
    case Html::Mode::Table:
        return Mode::InTable;
    case Html::Mode::Caption:
        return Mode::InCaption;
    case Html::Mode::ColumnGroup:
        return Mode::InColumnGroup;
    case Html::Mode::TableBody:
        return Mode::InTableBody;
    case Html::Mode::Row:
        return Mode::InRow;
    case Html::Mode::Cell:
        return Mode::InCell;
    default:
        return Mode::InBody;
    }
}

// --- the rules ---

template <typename Unit> void ElementMatcher<Unit>::startTagSlow(const Tag<Unit> &tag, bool unknown)
{
    if (xml)
        return xmlStartTag(tag, unknown);
    const Html::Element element = tag.match.element;
    // The key stays -1 for a start tag: keyOf is asked only when the tag is pushed, so a dropped
    // tag adds no name.
    const Token token{tag, -1, element, Html::info(element)};
    // A round that returns true must have changed the phase or the stack, or the loop would not
    // end. A p at the start of a text takes five rounds: html is implied, head is implied, head
    // ends, body is implied, and the p is inserted.
    while (startTagIn(mode(), token, unknown)) {
    }
}

template <typename Unit> void ElementMatcher<Unit>::endTagSlow(const Tag<Unit> &tag)
{
    if (xml)
        return xmlEndTag(tag);
    // insert has marked the top element as one whose raw text is closed, so this tag is its end
    // tag and needs no lookup.
    if (!state.stack.empty() && (state.stack.back().flags & OpenElement::TextPending))
        return popOwn();
    Html::Element element;
    // The key may be -1 here, for a name that has not been opened. The rules then end up in stray.
    const int key = endKeyOf(tag, element);
    const Token token{tag, key, element, Html::info(element)};
    while (endTagIn(mode(), token)) {
    }
}

// Opens the element of a start tag, unless it can hold nothing. Callers that change the phase for
// the new element must check isVoid themselves, as nothing tells them whether it was pushed.
template <typename Unit> void ElementMatcher<Unit>::insert(const Token &token, bool unknown)
{
    const Tag<Unit> &tag = token.tag;
    if (isVoid(tag, token.info))
        return;
    // A self-closing svg or math is complete in itself; pushed, it would wait for an end tag.
    if ((token.element == Svg || token.element == Math) && tag.selfClosing)
        return;
    push(tag, keyOf(tag), unknown, token.info);
    // Flags the entry just pushed, for endTagSlow to find.
    if (tag.rawTextClosed)
        state.stack.back().flags |= OpenElement::TextPending;
}

// Ends elements from the top down while they belong to the groups, and stops at the first that
// does not or that is the excepted one. With ul, li and p open and li excepted, the p goes and the
// li stays. Each element popped still passes through endWithout and may give a fault.
template <typename Unit>
void ElementMatcher<Unit>::generateImpliedEndTags(const Tag<Unit> &tag, Html::Element except,
                                                  uint32_t groups)
{
    while (!state.stack.empty()) {
        const Html::Element current = currentElement();
        if (!(Html::info(current).groups & groups) || current == except)
            return;
        popWithout(&tag);
    }
}

// The p must be in button scope, which callers check first; otherwise popUntil would be given no
// valid index. The p is excepted from the implied ends so that popUntil can end it as own says.
template <typename Unit> void ElementMatcher<Unit>::closeParagraph(const Tag<Unit> &tag, bool own)
{
    generateImpliedEndTags(tag, P);
    popUntil(inButtonScope(P), tag, own);
}

template <typename Unit>
void ElementMatcher<Unit>::closeParagraphInButtonScope(const Tag<Unit> &tag)
{
    // The topmost p is a cheap first test that spares the scope lookup when no p is open.
    if (topmostOf(P) >= 0 && inButtonScope(P) >= 0)
        closeParagraph(tag, false);
}

template <typename Unit> void ElementMatcher<Unit>::closeCell(const Tag<Unit> &tag)
{
    generateImpliedEndTags(tag);
    // The higher of the two is the innermost cell. Callers have made certain that a cell is in
    // table scope.
    popUntil(std::max(topmostOf(Td), topmostOf(Th)), tag, false);
}

// Pops down to the nearest of the listed elements, which stays open and becomes the current one.
// With table, tbody, tr and b open, a td clears back to the tr and only the b ends. Callers count
// on this when they then insert into that element or pop it.
template <typename Unit>
void ElementMatcher<Unit>::clearBackTo(std::initializer_list<Html::Element> elements,
                                       const Tag<Unit> &tag)
{
    while (!state.stack.empty() &&
           std::find(elements.begin(), elements.end(), currentElement()) == elements.end())
        popWithout(&tag);
}

// A start tag that ends an open a or nobr element: the element and all above
// it when no special element is above it, else that element alone.
template <typename Unit>
void ElementMatcher<Unit>::endFormattingElement(int index, const Tag<Unit> &tag)
{
    // With the a at 3 and a div at 4, the nearest special element is above the a, so the a goes
    // alone and the div stays open. With only a b at 4, both go.
    if (nearest(&OpenElement::nearestSpecial) > index)
        removeAt(index, &tag);
    else
        popUntil(index, tag, false);
}

// Reports a repeated html or body tag. The index is where the first one stands, 0 for html and 1
// for body, and nothing is pushed.
template <typename Unit> void ElementMatcher<Unit>::mergedStartTag(const Tag<Unit> &tag, int index)
{
    RelatedTag element;
    // An implied element has no tag in the text, so the fault is then left without a related one.
    if (index >= 0 && index < int(state.stack.size()) && state.stack[size_t(index)].start >= 0) {
        const OpenElement &open = state.stack[size_t(index)];
        element = {open.start, lengthOf(open.nameRef, false), tagTextOf(open)};
    }
    result.faults.append({FaultKind::MergedStartTag,
                          tag.start,
                          tag.length(),
                          faultTags.text(false, tag.name),
                          {},
                          element});
}

// Reports an end tag that matches nothing and leaves the stack alone. In <b><i></b></i> the i was
// ended by </b>, so the fault at </i> names both <i> and </b>.
template <typename Unit> void ElementMatcher<Unit>::stray(const Token &token, bool withEnded)
{
    const Tag<Unit> &tag = token.tag;
    RelatedTag endedBy;
    RelatedTag element;
    // A name may have a key beyond the end of this table, which grows only in endWithout.
    if (withEnded && token.key >= 0 && size_t(token.key) < state.ended.size()) {
        EndedElement &ended = state.ended[size_t(token.key)];
        if (ended.start >= 0) {
            const UnitView<Unit> name = nameOf(ended.start, ended.nameRef, false);
            element = {ended.start, lengthOf(ended.nameRef, false), faultTags.text(false, name)};
            const UnitView<Unit> enderName =
                nameOf(ended.enderStart, ended.enderNameRef, ended.enderClosing);
            endedBy = {ended.enderStart, lengthOf(ended.enderNameRef, ended.enderClosing),
                       faultTags.text(ended.enderClosing, enderName)};
            // Cleared once used, so that a second stray end tag of the name is not tied to the
            // same element.
            ended = EndedElement();
        }
    }
    result.faults.append({FaultKind::StrayClosingTag, tag.start, tag.length(),
                          faultTags.text(true, tag.name), endedBy, element});
}

// Applies the rules of one mode to a start tag. False means that the tag is dealt with, also when
// it was dropped; true asks for another round after a change of phase or stack.
template <typename Unit>
bool ElementMatcher<Unit>::startTagIn(Mode m, const Token &token, bool unknown)
{
    const Tag<Unit> &tag = token.tag;
    const Html::Element e = token.element;
    DocumentPhase &phase = state.phase;
    switch (m) {
    case Mode::BeforeHtml:
        if (e == HtmlElement) {
            push(tag, keyOf(tag), unknown, token.info);
            phase = DocumentPhase::BeforeHead;
            return false;
        }
        // Another tag implies the html element and is then tried again before the head.
        pushImplied(HtmlElement);
        phase = DocumentPhase::BeforeHead;
        return true;
    case Mode::BeforeHead:
        if (e == HtmlElement)
            return mergedStartTag(tag, 0), false;
        if (e == Head) {
            push(tag, keyOf(tag), unknown, token.info);
            phase = DocumentPhase::InHead;
            return false;
        }
        pushImplied(Head);
        phase = DocumentPhase::InHead;
        return true;
    case Mode::InHead:
        if (e == HtmlElement)
            return mergedStartTag(tag, 0), false;
        if (token.info.start == StartRule::HeadContent) {
            insert(token, unknown);
            return false;
        }
        if (e == Noscript) {
            insert(token, unknown);
            // A void tag was not pushed, and the phase must not wait for an element that is not on
            // the stack.
            if (!isVoid(tag, token.info))
                phase = DocumentPhase::InHeadNoscript;
            return false;
        }
        // A second head tag is dropped without a fault.
        if (e == Head)
            return false;
        // A tag that does not belong in the head ends it and is tried again after it.
        popUntil(topmostOf(Head), tag, false);
        phase = DocumentPhase::AfterHead;
        return true;
    case Mode::InHeadNoscript:
        if (e == HtmlElement)
            return mergedStartTag(tag, 0), false;
        if (token.info.groups & HeadNoscriptContent) {
            insert(token, unknown);
            return false;
        }
        if (e == Head || e == Noscript)
            return false;
        // Ends the noscript only; the next round, back in the head, decides whether the head ends
        // too.
        popUntil(topmostOf(Noscript), tag, false);
        phase = DocumentPhase::InHead;
        return true;
    case Mode::AfterHead:
        if (e == HtmlElement)
            return mergedStartTag(tag, 0), false;
        if (e == Body) {
            push(tag, keyOf(tag), unknown, token.info);
            phase = DocumentPhase::InBody;
            return false;
        }
        // Inserted where it stands, without opening the head again. The phase stays, so a body tag
        // that follows still opens the body.
        if (token.info.start == StartRule::HeadContent) {
            insert(token, unknown);
            return false;
        }
        if (e == Head)
            return false;
        pushImplied(Body);
        phase = DocumentPhase::InBody;
        return true;
    case Mode::InBody:
        return startTagInBody(token, unknown);
    case Mode::InTable:
        return startTagInTable(token, unknown);
    case Mode::InCaption:
        if (token.info.groups & TablePart) {
            const int caption = inTableScope(Caption);
            // With no caption in table scope there is nothing to end, and the tag is dropped.
            // Returning true here would repeat the same round forever.
            if (caption < 0)
                return false;
            generateImpliedEndTags(tag);
            popUntil(caption, tag, false);
            return true;
        }
        return startTagInBody(token, unknown);
    case Mode::InColumnGroup:
        if (e == HtmlElement)
            return mergedStartTag(tag, 0), false;
        if (e == Col || e == Template) {
            insert(token, unknown);
            return false;
        }
        if (!currentIs(Colgroup))
            return false;
        // Once the colgroup is gone, the next round sees the mode of what is below it.
        popWithout(&tag);
        return true;
    case Mode::InTableBody:
        if (e == Tr) {
            clearBackTo({Tbody, Tfoot, Thead, Template, HtmlElement}, tag);
            insert(token, unknown);
            return false;
        }
        // A cell without a row: the tr is implied, and the next round inserts the cell as in a
        // row.
        if (e == Td || e == Th) {
            clearBackTo({Tbody, Tfoot, Thead, Template, HtmlElement}, tag);
            pushImplied(Tr);
            return true;
        }
        if (e == Caption || e == Col || e == Colgroup || (token.info.groups & TableSection)) {
            if (inTableScope(Tbody) < 0 && inTableScope(Thead) < 0 && inTableScope(Tfoot) < 0)
                return false;
            clearBackTo({Tbody, Tfoot, Thead, Template, HtmlElement}, tag);
            // After the clearing the current element is the table section, so this pop ends it and
            // the tag is tried again in the table.
            popWithout(&tag);
            return true;
        }
        return startTagInTable(token, unknown);
    case Mode::InRow:
        if (e == Td || e == Th) {
            clearBackTo({Tr, Template, HtmlElement}, tag);
            insert(token, unknown);
            return false;
        }
        // These tags end the row. A tr then comes back in the table section, which inserts it as
        // the next row.
        if (e == Caption || e == Col || e == Colgroup || e == Tr ||
            (token.info.groups & TableSection)) {
            if (inTableScope(Tr) < 0)
                return false;
            clearBackTo({Tr, Template, HtmlElement}, tag);
            popWithout(&tag);
            return true;
        }
        return startTagInTable(token, unknown);
    case Mode::InCell:
        if (token.info.groups & TablePart) {
            if (inTableScope(Td) < 0 && inTableScope(Th) < 0)
                return false;
            // The cell goes with what it holds, and the tag is tried again in the row.
            closeCell(tag);
            return true;
        }
        return startTagInBody(token, unknown);
    case Mode::AfterBody:
    case Mode::AfterAfterBody:
        if (e == HtmlElement)
            return mergedStartTag(tag, 0), false;
        // The body was never popped at its end tag, so content after it can simply go on inside.
        phase = DocumentPhase::InBody;
        return true;
    }
    return false;
}

template <typename Unit>
bool ElementMatcher<Unit>::startTagInTable(const Token &token, bool unknown)
{
    const Tag<Unit> &tag = token.tag;
    const Html::Element e = token.element;
    if (e == Caption || e == Colgroup || (token.info.groups & TableSection)) {
        clearBackTo({Table, Template, HtmlElement}, tag);
        insert(token, unknown);
        return false;
    }
    // A col stands in a colgroup, so one is implied and the col is inserted in the next round.
    if (e == Col) {
        clearBackTo({Table, Template, HtmlElement}, tag);
        pushImplied(Colgroup);
        return true;
    }
    // A td directly in a table takes three rounds: tbody is implied here, tr in the section, and
    // then the cell is inserted in the row.
    if (e == Td || e == Th || e == Tr) {
        clearBackTo({Table, Template, HtmlElement}, tag);
        pushImplied(Tbody);
        return true;
    }
    // A table directly inside a table ends the open one, and the tag is tried again outside it.
    if (e == Table) {
        const int table = inTableScope(Table);
        if (table < 0)
            return false;
        popUntil(table, tag, false);
        return true;
    }
    if (e == Style || e == Script || e == Template) {
        insert(token, unknown);
        return false;
    }
    if (e == Form) {
        if (topmostOf(Template) >= 0 || state.formPointer >= 0 || isVoid(tag, token.info))
            return false;
        // The pointer holds the offset of the form's start tag, which the end tag rule compares.
        // While it is set, another form here is dropped.
        state.formPointer = tag.start;
        push(tag, keyOf(tag), unknown, token.info);
        // A form directly in a table holds nothing, so it leaves the stack as soon as it is
        // pushed. Only the pointer remembers it.
        popWithout(nullptr);
        return false;
    }
    return startTagInBody(token, unknown);
}

template <typename Unit> bool ElementMatcher<Unit>::startTagInBody(const Token &token, bool unknown)
{
    const Tag<Unit> &tag = token.tag;
    const Html::Element e = token.element;
    switch (token.info.start) {
    case StartRule::MergeIntoHtml:
        mergedStartTag(tag, 0);
        return false;
    case StartRule::HeadContent:
        insert(token, unknown);
        return false;
    case StartRule::MergeIntoBody:
        // The body is expected right above html at index 1. With another element there, or inside
        // a template, the tag is dropped without a fault.
        if (state.stack.size() >= 2 && state.stack[1].element == Body && topmostOf(Template) < 0)
            mergedStartTag(tag, 1);
        return false;
    case StartRule::Block:
    case StartRule::Plaintext:
        closeParagraphInButtonScope(tag);
        insert(token, unknown);
        return false;
    case StartRule::Heading:
        closeParagraphInButtonScope(tag);
        // Headings do not nest: a heading that is the current element ends before the new one
        // opens.
        if (Html::info(currentElement()).groups & Heading)
            popWithout(&tag);
        insert(token, unknown);
        return false;
    case StartRule::Form: {
        const bool inTemplate = topmostOf(Template) >= 0;
        // Forms do not nest either, so the inner tag is dropped and the outer form stays open.
        if (state.formPointer >= 0 && !inTemplate)
            return false;
        closeParagraphInButtonScope(tag);
        if (!inTemplate && !isVoid(tag, token.info))
            state.formPointer = tag.start;
        insert(token, unknown);
        return false;
    }
    case StartRule::ListItem:
    case StartRule::DefinitionItem: {
        const int item = e == Li ? topmostOf(Li) : std::max(topmostOf(Dd), topmostOf(Dt));
        // A boundary above the item protects it: with an li at 3 and a ul at 4, a new li starts
        // the inner list and the outer li stays open. Without one the earlier item ends here.
        if (item >= 0 && item >= nearest(&OpenElement::nearestListItemBoundary)) {
            // The item itself is excepted, so that popUntil finds it still on the stack at the
            // same index.
            generateImpliedEndTags(tag, state.stack[size_t(item)].element);
            popUntil(item, tag, false);
        }
        closeParagraphInButtonScope(tag);
        insert(token, unknown);
        return false;
    }
    case StartRule::Button:
        // A button cannot hold a button, so the open one ends first, with its contents.
        if (inScope(Button) >= 0) {
            generateImpliedEndTags(tag);
            popUntil(inScope(Button), tag, false);
        }
        insert(token, unknown);
        return false;
    case StartRule::Anchor: {
        const int a = activeFormatting(tags.slotOf(A));
        if (a >= 0)
            endFormattingElement(a, tag);
        insert(token, unknown);
        return false;
    }
    case StartRule::Nobr: {
        // Here the scope counts and not the markers, unlike for an a element.
        const int nobr = inScope(Nobr);
        if (nobr >= 0)
            endFormattingElement(nobr, tag);
        insert(token, unknown);
        return false;
    }
    case StartRule::Table:
        closeParagraphInButtonScope(tag);
        insert(token, unknown);
        return false;
    case StartRule::Hr:
        closeParagraphInButtonScope(tag);
        if (inScope(Select) >= 0)
            generateImpliedEndTags(tag);
        insert(token, unknown);
        return false;
    case StartRule::Input: {
        // An input cannot stand in a select, so it ends the open one.
        const int select = inScope(Select);
        if (select >= 0)
            popUntil(select, tag, false);
        insert(token, unknown);
        return false;
    }
    case StartRule::Select: {
        const int select = inScope(Select);
        // A select tag inside a select acts like its end tag: the open one ends and no new one is
        // opened.
        if (select >= 0) {
            popUntil(select, tag, false);
            return false;
        }
        insert(token, unknown);
        return false;
    }
    case StartRule::Option:
        // In a select, the open option ends and its optgroup stays, to take the new option.
        // Outside one, only an option that is the current element ends.
        if (inScope(Select) >= 0)
            generateImpliedEndTags(tag, Optgroup);
        else if (currentIs(Option))
            popWithout(&tag);
        insert(token, unknown);
        return false;
    case StartRule::Optgroup:
        // The optgroup is not excepted here, as groups do not nest: the earlier one ends too.
        if (inScope(Select) >= 0)
            generateImpliedEndTags(tag);
        else if (currentIs(Option))
            popWithout(&tag);
        insert(token, unknown);
        return false;
    case StartRule::RubyBase:
        if (inScope(Ruby) >= 0)
            generateImpliedEndTags(tag);
        insert(token, unknown);
        return false;
    case StartRule::RubyText:
        // An open rtc is kept, unlike in the case above, because it may hold the new element.
        if (inScope(Ruby) >= 0)
            generateImpliedEndTags(tag, Rtc);
        insert(token, unknown);
        return false;
    case StartRule::Ignored:
        return false;
    case StartRule::Generic:
        break;
    }
    insert(token, unknown);
    return false;
}

// Applies the rules of one mode to an end tag, with the same meaning of the result as in
// startTagIn. Where an end tag has nothing to end, it is reported by stray and changes nothing.
template <typename Unit> bool ElementMatcher<Unit>::endTagIn(Mode m, const Token &token)
{
    const Tag<Unit> &tag = token.tag;
    const Html::Element e = token.element;
    DocumentPhase &phase = state.phase;
    // Before the head, only these end tags imply the missing elements and go on to later rounds;
    // another one, such as </p>, is stray at once.
    const bool headBodyHtmlBr = e == Head || e == Body || e == HtmlElement || e == Br;
    switch (m) {
    case Mode::BeforeHtml:
        if (!headBodyHtmlBr)
            return stray(token), false;
        pushImplied(HtmlElement);
        phase = DocumentPhase::BeforeHead;
        return true;
    case Mode::BeforeHead:
        if (!headBodyHtmlBr)
            return stray(token), false;
        pushImplied(Head);
        phase = DocumentPhase::InHead;
        return true;
    case Mode::InHead:
        if (e == Head) {
            popUntil(topmostOf(Head), tag, true);
            phase = DocumentPhase::AfterHead;
            return false;
        }
        if (e == Template)
            return endTemplate(token), false;
        if (e != Body && e != HtmlElement && e != Br)
            return stray(token), false;
        // The head ends by a foreign tag here, so own is false, in contrast to </head> above.
        popUntil(topmostOf(Head), tag, false);
        phase = DocumentPhase::AfterHead;
        return true;
    case Mode::InHeadNoscript:
        if (e == Noscript) {
            popUntil(topmostOf(Noscript), tag, true);
            phase = DocumentPhase::InHead;
            return false;
        }
        if (e != Br)
            return stray(token), false;
        popUntil(topmostOf(Noscript), tag, false);
        phase = DocumentPhase::InHead;
        return true;
    case Mode::AfterHead:
        if (e == Template)
            return endTemplate(token), false;
        if (e != Body && e != HtmlElement && e != Br)
            return stray(token), false;
        pushImplied(Body);
        phase = DocumentPhase::InBody;
        return true;
    case Mode::InBody:
        return endTagInBody(token);
    case Mode::InTable:
        return endTagInTable(token);
    case Mode::InCaption:
        if (e == Caption || e == Table) {
            const int caption = inTableScope(Caption);
            if (caption < 0)
                return stray(token), false;
            generateImpliedEndTags(tag);
            // For </table> the caption ends by a foreign tag and true is returned, so that the
            // next round ends the table itself.
            popUntil(inTableScope(Caption), tag, e == Caption);
            return e == Table;
        }
        if (e == Body || e == Col || e == Colgroup || e == HtmlElement ||
            (token.info.groups & (TableSection)) || e == Td || e == Th || e == Tr)
            return stray(token), false;
        return endTagInBody(token);
    case Mode::InColumnGroup:
        if (e == Colgroup) {
            // The mode alone does not prove that a colgroup is on top, so the current element is
            // checked before the pop.
            if (!currentIs(Colgroup))
                return stray(token), false;
            popOwn();
            return false;
        }
        if (e == Col)
            return stray(token), false;
        if (e == Template)
            return endTemplate(token), false;
        if (!currentIs(Colgroup))
            return stray(token), false;
        popWithout(&tag);
        return true;
    case Mode::InTableBody:
        if (token.info.groups & TableSection) {
            // A section that is not open in this table must not end another one: </tfoot> inside a
            // tbody is stray.
            if (inTableScope(e) < 0)
                return stray(token), false;
            clearBackTo({Tbody, Tfoot, Thead, Template, HtmlElement}, tag);
            popOwn();
            return false;
        }
        if (e == Table) {
            if (inTableScope(Tbody) < 0 && inTableScope(Thead) < 0 && inTableScope(Tfoot) < 0)
                return stray(token), false;
            clearBackTo({Tbody, Tfoot, Thead, Template, HtmlElement}, tag);
            // Ends the section first; </table> finds its table in the next round.
            popWithout(&tag);
            return true;
        }
        if (e == Body || e == Caption || e == Col || e == Colgroup || e == HtmlElement || e == Td ||
            e == Th || e == Tr)
            return stray(token), false;
        return endTagInTable(token);
    case Mode::InRow:
        if (e == Tr) {
            if (inTableScope(Tr) < 0)
                return stray(token), false;
            clearBackTo({Tr, Template, HtmlElement}, tag);
            popOwn();
            return false;
        }
        if (e == Table || (token.info.groups & TableSection)) {
            // The section named by the tag must be open too, else the row would be ended for a tag
            // that then turns out to be stray.
            if ((token.info.groups & TableSection) && inTableScope(e) < 0)
                return stray(token), false;
            if (inTableScope(Tr) < 0)
                return stray(token), false;
            clearBackTo({Tr, Template, HtmlElement}, tag);
            popWithout(&tag);
            return true;
        }
        if (e == Body || e == Caption || e == Col || e == Colgroup || e == HtmlElement || e == Td ||
            e == Th)
            return stray(token), false;
        return endTagInTable(token);
    case Mode::InCell:
        if (e == Td || e == Th) {
            if (inTableScope(e) < 0)
                return stray(token), false;
            generateImpliedEndTags(tag);
            popUntil(inTableScope(e), tag, true);
            return false;
        }
        if (e == Body || e == Caption || e == Col || e == Colgroup || e == HtmlElement)
            return stray(token), false;
        // Ends one level in each round: </table> in a cell ends the cell here, then the row, then
        // the section, and in the fourth round the table.
        if (e == Table || e == Tr || (token.info.groups & TableSection)) {
            if (inTableScope(e) < 0)
                return stray(token), false;
            closeCell(tag);
            return true;
        }
        return endTagInBody(token);
    case Mode::AfterBody:
        if (e == HtmlElement) {
            // The html element stays on the stack for what may follow, and the flag keeps
            // endWithout from reporting it.
            if (!state.stack.empty())
                state.stack[0].flags |= OpenElement::EndTagSeen;
            phase = DocumentPhase::AfterAfterBody;
            return false;
        }
        // Other end tags go back to the body rules. A second </body> thus finds the body still
        // open and only sets its flag again.
        phase = DocumentPhase::InBody;
        return true;
    case Mode::AfterAfterBody:
        phase = DocumentPhase::InBody;
        return true;
    }
    return false;
}

template <typename Unit> bool ElementMatcher<Unit>::endTagInTable(const Token &token)
{
    const Html::Element e = token.element;
    if (e == Table) {
        const int table = inTableScope(Table);
        if (table < 0)
            return stray(token), false;
        // Elements still open inside the table end with it, each counted as ended by this tag.
        popUntil(table, token.tag, true);
        return false;
    }
    if (e == Body || e == Caption || e == Col || e == Colgroup || e == HtmlElement ||
        (token.info.groups & TableSection) || e == Td || e == Th || e == Tr)
        return stray(token), false;
    if (e == Template)
        return endTemplate(token), false;
    return endTagInBody(token);
}

template <typename Unit> void ElementMatcher<Unit>::endTemplate(const Token &token)
{
    if (topmostOf(Template) < 0)
        return stray(token);
    // The thorough group is used here in place of the default one, so that more of what the
    // template holds may end as implied.
    generateImpliedEndTags(token.tag, Html::None, ImpliedEndThoroughly);
    popUntil(topmostOf(Template), token.tag, true);
}

template <typename Unit> bool ElementMatcher<Unit>::endTagInBody(const Token &token)
{
    const Tag<Unit> &tag = token.tag;
    const Html::Element e = token.element;
    switch (token.info.end) {
    case EndRule::Template:
        endTemplate(token);
        return false;
    case EndRule::Body:
    case EndRule::HtmlEnd: {
        const int body = inScope(Body);
        if (body < 0)
            return stray(token), false;
        // The body is flagged and not popped, so that content after its end tag still has it open.
        // The flag saves it from a fault later.
        if (e == Body)
            state.stack[size_t(body)].flags |= OpenElement::EndTagSeen;
        state.phase = DocumentPhase::AfterBody;
        // </html> is tried again after the body, where the html element gets its flag. A body
        // without an end tag of its own stays unflagged.
        return e == HtmlElement;
    }
    case EndRule::Block:
        if (inScope(e) < 0)
            return stray(token), false;
        generateImpliedEndTags(tag);
        // What the implied ends left above the element is ended by this tag as well, and reported
        // where its kind calls for it.
        popUntil(inScope(e), tag, true);
        return false;
    case EndRule::Form: {
        // The form HTML points to ends alone: what it holds stays open.
        const int pointer = state.formPointer;
        // Cleared before the checks, so even a stray </form> lets a new form open.
        state.formPointer = -1;
        const int form = inScope(Form);
        // The form in scope must be the very one the pointer recorded, compared by the offset of
        // its start tag.
        if (pointer < 0 || form < 0 || state.stack[size_t(form)].start != pointer)
            return stray(token), false;
        generateImpliedEndTags(tag);
        const int index = inScope(Form);
        if (index == int(state.stack.size()) - 1)
            popOwn();
        else {
            // With the form at 2 and a div at 3, the form is marked dead and the div stays open;
            // the dead entry goes when the div does. No fault arises for the form, as endWithout
            // is not called.
            takeOff(index);
            dropDeadTop();
        }
        return false;
    }
    case EndRule::Paragraph:
        // No empty paragraph is made for a </p> that has none to end; it is only reported.
        if (inButtonScope(P) < 0)
            return stray(token), false;
        closeParagraph(tag, true);
        return false;
    case EndRule::ListItem:
        if (inListItemScope(Li) < 0)
            return stray(token), false;
        // The li is excepted, so that it ends by popUntil as by its own tag and not as implied.
        generateImpliedEndTags(tag, Li);
        popUntil(inListItemScope(Li), tag, true);
        return false;
    case EndRule::DefinitionItem:
        if (inScope(e) < 0)
            return stray(token), false;
        generateImpliedEndTags(tag, e);
        popUntil(inScope(e), tag, true);
        return false;
    // A heading end tag ends the innermost open heading of whatever level. For <h2></h3> the h2 is
    // reported as ended by </h3>, and then </h3> as stray.
    case EndRule::Heading: {
        if (anyHeadingInScope() < 0)
            return stray(token), false;
        generateImpliedEndTags(tag);
        const int heading = std::max({topmostOf(H1), topmostOf(H2), topmostOf(H3), topmostOf(H4),
                                      topmostOf(H5), topmostOf(H6)});
        const bool own = state.stack[size_t(heading)].element == e;
        popUntil(heading, tag, own);
        // The tag has just ended an element itself, so it is not linked to an earlier heading of
        // its own name.
        if (!own)
            stray(token, false);
        return false;
    }
    case EndRule::LineBreak:
        stray(token);
        return false;
    case EndRule::Formatting: {
        const int element = activeFormatting(token.key);
        if (element >= 0) {
            // The element is open but behind a scope boundary, so the tag must not reach it.
            if (inScope(element, nearest(&OpenElement::nearestScopeBoundary)) != element)
                return stray(token), false;
            // Elements above it end with it and are not opened again afterwards.
            popUntil(element, tag, true);
            return false;
        }
        // With none open on this side of the last marker, the tag is treated like an ordinary one
        // below.
        break;
    }
    case EndRule::Generic:
        break;
    }
    // Any other end tag: the topmost element of its name, unless a special
    // element is above it.
    const int index = token.key >= 0 ? topmostOf(token.key) : -1;
    // Equality is allowed, as the element may itself be the nearest special one.
    if (index >= 0 && index >= nearest(&OpenElement::nearestSpecial)) {
        generateImpliedEndTags(tag, e);
        popUntil(topmostOf(token.key), tag, true);
        return false;
    }
    stray(token);
    return false;
}

// --- text ---

template <typename Unit> void ElementMatcher<Unit>::sawText()
{
    if (xml)
        return;
    // Text at the very start takes four rounds: html and head are implied, the head ends, and the
    // body is implied.
    while (textIn(mode())) {
    }
}

// Opens or ends what text forces, since text has no tag to do it. True asks for another round, as
// for tags.
template <typename Unit> bool ElementMatcher<Unit>::textIn(Mode m)
{
    DocumentPhase &phase = state.phase;
    switch (m) {
    case Mode::BeforeHtml:
        pushImplied(HtmlElement);
        phase = DocumentPhase::BeforeHead;
        return true;
    case Mode::BeforeHead:
        pushImplied(Head);
        phase = DocumentPhase::InHead;
        return true;
    case Mode::InHead:
        // Text ends the head with no tag to blame, so no ender is passed on.
        popThroughByText(topmostOf(Head));
        phase = DocumentPhase::AfterHead;
        return true;
    case Mode::InHeadNoscript:
        popThroughByText(topmostOf(Noscript));
        phase = DocumentPhase::InHead;
        return true;
    case Mode::AfterHead:
        pushImplied(Body);
        phase = DocumentPhase::InBody;
        // The body is open now and takes the text, so no further round is needed.
        return false;
    case Mode::InColumnGroup:
        if (currentIs(Colgroup))
            popWithout(nullptr);
        return false;
    case Mode::AfterBody:
    case Mode::AfterAfterBody:
        // The body is still on the stack, so going back to its phase is enough.
        phase = DocumentPhase::InBody;
        return false;
    // In the other modes text neither opens nor ends an element.
    default:
        return false;
    }
}

// --- XML: every element ends at its own end tag, in exact letter case ---

template <typename Unit> void ElementMatcher<Unit>::xmlStartTag(const Tag<Unit> &tag, bool unknown)
{
    // A tag listed as single needs no end tag in XML either, so like a self-closing one it is not
    // pushed.
    if ((tag.match.membership & TagSet::Single) || tag.selfClosing)
        return;
    // Passing the info of no element keeps the HTML groups and scopes out of XML.
    push(tag, keyOf(tag), unknown, Html::info(Html::None));
}

template <typename Unit> void ElementMatcher<Unit>::xmlEndTag(const Tag<Unit> &tag)
{
    Html::Element element;
    const int key = endKeyOf(tag, element);
    const int index = key >= 0 ? topmostOf(key) : -1;
    // No element of exactly this name is open; the key lets stray look for one that another tag
    // ended.
    if (index < 0)
        return stray(Token{tag, key, Html::None, Html::info(Html::None)});
    // In <a><b></a> the b is reported as ended by </a>, and the a ends by its own tag.
    popUntil(index, tag, true);
}

// --- what the walk finds ---

template <typename Unit> void ElementMatcher<Unit>::bareLessThan(int start)
{
    result.faults.append({FaultKind::BareLessThan, start, 1, QStringLiteral("<"), {}, {}});
}

template <typename Unit> void ElementMatcher<Unit>::unterminatedQuote(int start)
{
    // The fault reaches from the tag to the end of the text: a start of 90 in 100 units gives a
    // length of 10. Open elements are left alone, unlike in unterminatedTag.
    recordFault(result, FaultKind::UnterminatedTag, start, text.size - start, QStringLiteral("<"));
}

template <typename Unit> void ElementMatcher<Unit>::unterminatedTag(int start)
{
    recordFault(result, FaultKind::UnterminatedTag, start, text.size - start, QStringLiteral("<"));
    // Comes after the fault above, so that the faults of the elements still open follow it.
    finish();
}

// Every open element meets the end of the text, innermost first.
template <typename Unit> void ElementMatcher<Unit>::finish()
{
    // One pop may remove several entries, as dead ones go along, so the stack is tested anew each
    // time.
    while (!state.stack.empty())
        popWithout(nullptr);
}

// --- faults ---

template <typename Unit> void ElementMatcher<Unit>::reportUnknown(const Tag<Unit> &tag)
{
    // Adds only the fault; whether the tag opens an element is settled elsewhere.
    recordFault(result, FaultKind::UnknownTag, tag.start, tag.length(),
                faultTags.text(false, tag.name));
}

template <typename Unit> QString ElementMatcher<Unit>::tagTextOf(const OpenElement &open)
{
    // For a name spelled as in the list the key is its slot, by which the text can be asked for.
    if (open.flags & OpenElement::SpelledAsListed)
        return faultTags.listedText(open.key, nameOf(open));
    return faultTags.text(false, nameOf(open));
}

template <typename Unit> RelatedTag ElementMatcher<Unit>::relatedOf(const Tag<Unit> &tag)
{
    return {tag.start, tag.length(), faultTags.text(tag.closing, tag.name)};
}

// The member templates are defined here, so another unit type needs its own line here before it
// can be linked.
template class ElementMatcher<char16_t>;
template class ElementMatcher<uchar>;
