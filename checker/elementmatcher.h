#pragma once

#include "blankednames.h"
#include "casefold.h"
#include "checkresult.h"
#include "faulttags.h"
#include "htmlelements.h"
#include "markupcheckoptions.h"
#include "openelements.h"
#include "tagset.h"
#include "tagwalker.h"
#include "viewtable.h"

#include <algorithm>
#include <vector>

// The element matcher: builds the stack of open elements as HTML's tree
// construction does (the "in body" rules, the optional end tags, the scopes,
// the table modes, and html, head and body opened without their start tags)
// and records every place where the text and that structure differ: an end
// tag that closes nothing, an element that HTML ends without its end tag
// (omitted-end-tag where HTML lets one leave it out, unclosed otherwise), a
// second <html> or <body>. Custom elements (a name that starts with an ASCII
// letter and holds '-') pair as double tags do; a tag in neither list gets
// its one fault, as an unknown tag, and then ends quietly. Names pair in any
// ASCII letter case; in XML (an .xhtml file, or a text that starts with
// "<?xml") they pair in exact case, every element needs its end tag, and
// "/>" ends any element. With components, Vue's components (a capital first
// letter) pair as custom elements do. The stack is explicit, so deep nesting needs no call
// stack. Feed it the tags in text order, with sawText() where text stands before
// a tag while wantsText(), then call finish(), or unterminatedTag() for a '<'
// with no '>' after it.
template <typename Unit> class ElementMatcher
{
public:
    ElementMatcher(UnitView<Unit> text, const BlankedNames<Unit> &blankedNames, const TagSet &tags,
                   const MarkupCheckOptions &options, bool xml, bool components,
                   CheckResult &result);

    Q_ALWAYS_INLINE void matchNextTag(const Tag<Unit> &tag)
    {
        if (tag.closing)
            return matchEndTag(tag);
        matchStartTag(tag);
    }

    // Whether a tag of the single list can change nothing here: HTML's
    // rules give its element no other effect in the body.
    bool leavesSingleTag(Html::Element element) const
    {
        if (xml)
            return true;
        if (state.phase != DocumentPhase::InBody)
            return false;
        const Html::StartRule rule = Html::info(element).start;
        return (rule == Html::StartRule::Generic || rule == Html::StartRule::HeadContent) &&
               topMode() != Html::Mode::ColumnGroup;
    }
    bool wantsText() const
    {
        if (state.phase != DocumentPhase::InBody)
            return !xml;
        return state.topmost[size_t(colgroupSlot)] >= 0 && topMode() == Html::Mode::ColumnGroup;
    }
    void sawText();
    // An end tag that the single list blanks: the raw text before it keeps
    // its element open.
    void skipEndTag()
    {
        if (!state.stack.empty())
            state.stack.back().flags &= uint8_t(~OpenElement::TextPending);
    }
    void bareLessThan(int start);
    void unterminatedQuote(int start);
    void unterminatedTag(int start);
    void finish();

    const OpenElements &openElements() const { return state; }
    void restore(const OpenElements &saved) { state = saved; }

private:
    enum class Mode {
        BeforeHtml,
        BeforeHead,
        InHead,
        InHeadNoscript,
        AfterHead,
        InBody,
        InTable,
        InCaption,
        InColumnGroup,
        InTableBody,
        InRow,
        InCell,
        AfterBody,
        AfterAfterBody
    };

    // A tag with its name's key and element, as the rules read it.
    struct Token
    {
        const Tag<Unit> &tag;
        int key;
        Html::Element element;
        const Html::ElementInfo &info;
    };

    Q_ALWAYS_INLINE void matchStartTag(const Tag<Unit> &tag)
    {
        const uint8_t membership = tag.match.membership;
        const bool unknown = !membership && !isCustomElementName(tag.name) &&
                             !(components && isComponentName(tag.name));
        if (unknown)
            reportUnknown(tag);
        if (tag.declaration)
            return;
        const Html::ElementInfo &info = Html::info(tag.match.element);
        if (!xml && state.phase == DocumentPhase::InBody && !tag.rawTextClosed &&
            !tag.selfClosing && opensAtOnce(tag, info)) {
            if (!isVoid(tag, info))
                push(tag, keyOf(tag), unknown, info);
            return;
        }
        startTagSlow(tag, unknown);
    }

    // The common cases of the body's rules, where an element opens and
    // nothing ends first.
    Q_ALWAYS_INLINE bool opensAtOnce(const Tag<Unit> &tag, const Html::ElementInfo &info) const
    {
        const OpenElement &top = state.stack.back();
        const Html::Mode mode = top.mode;
        if (mode != Html::Mode::Body &&
            (mode == Html::Mode::ColumnGroup || (info.groups & Html::TableSensitive))) {
            // A row's cell, and a row of a table's section.
            const Html::Element element = tag.match.element;
            if (element == Html::Td || element == Html::Th)
                return top.element == Html::Tr;
            if (element == Html::Tr)
                return Html::info(top.element).groups & Html::TableSection;
            return false;
        }
        switch (info.start) {
        case Html::StartRule::Generic:
            return true;
        case Html::StartRule::Block:
            return topmostOf(Html::P) < 0;
        case Html::StartRule::Anchor:
            return topmostOf(Html::A) < 0;
        case Html::StartRule::ListItem:
            return topmostOf(Html::Li) < 0 && topmostOf(Html::P) < 0;
        case Html::StartRule::DefinitionItem:
            return topmostOf(Html::Dd) < 0 && topmostOf(Html::Dt) < 0 && topmostOf(Html::P) < 0;
        case Html::StartRule::Heading:
            return topmostOf(Html::P) < 0 && !(Html::info(top.element).groups & Html::Heading);
        default:
            return false;
        }
    }

    Q_ALWAYS_INLINE void matchEndTag(const Tag<Unit> &tag)
    {
        if (!xml && state.phase == DocumentPhase::InBody) {
            const OpenElement &top = state.stack.back();
            if (!(top.flags & OpenElement::OwnEndSlow) &&
                CaseFold::equalIgnoringAsciiCase(nameOf(top), tag.name) &&
                !(components && startsWithCapital(tag.name)))
                return popOwn();
        }
        endTagSlow(tag);
    }

    static bool isCustomElementName(UnitView<Unit> name)
    {
        if (name.size == 0 || !TagWalking::isAsciiLetter(name[0]))
            return false;
        return std::find(name.begin(), name.end(), Unit('-')) != name.end();
    }
    static bool startsWithCapital(UnitView<Unit> name)
    {
        return name.size > 0 && name[0] >= Unit('A') && name[0] <= Unit('Z');
    }
    // A Vue component: a name with a capital first letter, or one of Vue's
    // own components written in lower case.
    static bool isComponentName(UnitView<Unit> name)
    {
        if (startsWithCapital(name))
            return true;
        for (const char *builtIn : {"component", "transition", "teleport", "suspense"}) {
            if (equalsAscii(name, builtIn))
                return true;
        }
        return false;
    }
    static bool isVoid(const Tag<Unit> &tag, const Html::ElementInfo &info)
    {
        const uint8_t membership = tag.match.membership;
        if (membership & TagSet::Single)
            return true;
        return !(membership & TagSet::Double) && (info.groups & Html::Void);
    }

    Html::Mode topMode() const { return state.stack.back().mode; }
    Mode mode() const;

    // The key of a start tag's name.
    Q_ALWAYS_INLINE int keyOf(const Tag<Unit> &tag)
    {
        if (!xml && tag.match.slot >= 0 && tag.ascii)
            return tag.match.slot;
        return otherKeyOf(tag);
    }
    int otherKeyOf(const Tag<Unit> &tag);
    // The key of an end tag's name, or -1 when no element of that name was
    // ever opened; and its element.
    int endKeyOf(const Tag<Unit> &tag, Html::Element &element);
    // exact: a name compared in exact case (XML's, and Vue's components).
    int otherKey(UnitView<Unit> name, uint64_t hash, bool add, bool exact);
    int topmostOf(int key) const
    {
        return key < int(state.topmost.size()) ? state.topmost[size_t(key)] : -1;
    }
    int topmostOf(Html::Element element) const
    {
        return state.topmost[size_t(tags.slotOf(element))];
    }

    // The name of an open element, as its start tag spells it.
    Q_ALWAYS_INLINE UnitView<Unit> nameOf(const OpenElement &open) const
    {
        if (open.nameRef < 0)
            return blankedNames.name(~open.nameRef);
        return text.mid(open.start + 1, open.nameRef);
    }
    UnitView<Unit> nameOf(int start, int nameRef, bool closing) const
    {
        if (nameRef < 0)
            return blankedNames.name(~nameRef);
        return text.mid(start + (closing ? 2 : 1), nameRef);
    }
    int lengthOf(int nameRef, bool closing) const
    {
        const int name = nameRef < 0 ? blankedNames.textLength(~nameRef) : nameRef;
        return name + (closing ? 3 : 2);
    }
    static int nameRefOf(const Tag<Unit> &tag)
    {
        return tag.keptName < 0 ? tag.name.size : ~tag.keptName;
    }

    // --- the stack ---
    Q_ALWAYS_INLINE void push(const Tag<Unit> &tag, int key, bool quiet,
                              const Html::ElementInfo &info)
    {
        ElementStack &stack = state.stack;
        if (stack.size() == stack.room())
            reserveForDeepText();
        OpenElement &open = stack.push();
        open.start = tag.start;
        open.nameRef = nameRefOf(tag);
        open.key = key;
        open.element = tag.match.element;
        const bool listed = tag.match.spelledAsListed && key == tag.match.slot;
        open.flags =
            uint8_t((quiet ? OpenElement::Quiet : 0) | (listed ? OpenElement::SpelledAsListed : 0));
        pushStep(open, info);
        if ((info.groups & Html::OwnEndSpecial) || open.mode == Html::Mode::ColumnGroup ||
            (components && startsWithCapital(tag.name)))
            open.flags |= OpenElement::OwnEndSlow;
    }
    void reserveForDeepText();
    void pushImplied(Html::Element element);
    // The links of an element just pushed, from those of the one below it.
    Q_ALWAYS_INLINE void pushStep(OpenElement &open, const Html::ElementInfo &info)
    {
        ElementStack &stack = state.stack;
        const int index = int(stack.size()) - 1;
        const uint32_t groups = info.groups;
        open.belowSameName = state.topmost[size_t(open.key)];
        state.topmost[size_t(open.key)] = index;
        open.unused = 0;
        if (index == 0) {
            open.nearestSpecial = (groups & Html::Special) ? 0 : -1;
            open.nearestListItemBoundary = (groups & Html::ListItemBoundary) ? 0 : -1;
            open.nearestScopeBoundary = (groups & Html::ScopeBoundary) ? 0 : -1;
            open.mode = info.mode != Html::Mode::Inherit ? info.mode : Html::Mode::Body;
            return;
        }
        const OpenElement &below = stack[size_t(index) - 1];
        open.nearestSpecial = (groups & Html::Special) ? index : below.nearestSpecial;
        open.nearestListItemBoundary =
            (groups & Html::ListItemBoundary) ? index : below.nearestListItemBoundary;
        open.nearestScopeBoundary =
            (groups & Html::ScopeBoundary) ? index : below.nearestScopeBoundary;
        open.mode = info.mode != Html::Mode::Inherit ? info.mode : below.mode;
    }
    Q_ALWAYS_INLINE void popOwn()
    {
        const OpenElement &top = state.stack.back();
        state.topmost[size_t(top.key)] = top.belowSameName;
        state.stack.pop();
        if (!state.stack.empty() && (state.stack.back().flags & OpenElement::Dead))
            dropDeadTop();
    }
    void popWithout(const Tag<Unit> *ender);
    void popUntil(int index, const Tag<Unit> &tag, bool own);
    void popThroughByText(int index);
    void removeAt(int index, const Tag<Unit> *ender);
    void takeOff(int index);
    void dropDeadTop();
    void endWithout(const OpenElement &open, const Tag<Unit> *ender);

    // --- questions about it ---
    Html::Element currentElement() const
    {
        return state.stack.empty() ? Html::None : state.stack.back().element;
    }
    bool currentIs(Html::Element element) const
    {
        return !state.stack.empty() && state.stack.back().element == element;
    }
    int nearest(int OpenElement::*field) const
    {
        return state.stack.empty() ? -1 : state.stack.back().*field;
    }
    int inScope(int index, int boundary) const
    {
        return index >= 0 && index >= boundary ? index : -1;
    }
    int inScope(Html::Element element) const
    {
        return inScope(topmostOf(element), nearest(&OpenElement::nearestScopeBoundary));
    }
    int inButtonScope(Html::Element element) const;
    int inListItemScope(Html::Element element) const;
    int inTableScope(Html::Element element) const;
    int activeFormatting(int key) const;
    int anyHeadingInScope() const;

    // --- the rules ---
    void startTagSlow(const Tag<Unit> &tag, bool unknown);
    void endTagSlow(const Tag<Unit> &tag);
    bool startTagIn(Mode mode, const Token &token, bool unknown);
    bool startTagInTable(const Token &token, bool unknown);
    bool startTagInBody(const Token &token, bool unknown);
    bool endTagIn(Mode mode, const Token &token);
    bool endTagInTable(const Token &token);
    bool endTagInBody(const Token &token);
    bool textIn(Mode mode);
    void insert(const Token &token, bool unknown);
    void generateImpliedEndTags(const Tag<Unit> &tag, Html::Element except = Html::None,
                                uint32_t groups = Html::ImpliedEnd);
    void closeParagraph(const Tag<Unit> &tag, bool own);
    void closeParagraphInButtonScope(const Tag<Unit> &tag);
    void closeCell(const Tag<Unit> &tag);
    void clearBackTo(std::initializer_list<Html::Element> elements, const Tag<Unit> &tag);
    void endFormattingElement(int index, const Tag<Unit> &tag);
    void endTemplate(const Token &token);
    void mergedStartTag(const Tag<Unit> &tag, int index);
    void stray(const Token &token, bool withEnded = true);
    void xmlStartTag(const Tag<Unit> &tag, bool unknown);
    void xmlEndTag(const Tag<Unit> &tag);

    // --- faults ---
    void reportUnknown(const Tag<Unit> &tag);
    QString tagTextOf(const OpenElement &open);
    RelatedTag relatedOf(const Tag<Unit> &tag);

    UnitView<Unit> text;
    const BlankedNames<Unit> &blankedNames;
    const TagSet &tags;
    FaultTags<Unit> faultTags;
    const bool allowOmittedEndTags;
    const bool xml;
    const bool components; // Vue's components pair as custom elements do
    const int slotCount;
    const int colgroupSlot;
    OpenElements state;
    // The keys of names without a slot of their own, less slotCount: in HTML
    // ASCII letter case folded, in XML and for Vue's components exact.
    ViewTable<Unit, int, CaseFold::AsciiCaseUnits> otherNames;
    ViewTable<Unit, int> exactNames;
    CheckResult &result;
};
