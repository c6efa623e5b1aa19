/*
 * Finds the tag faults of a markup text. referenceCheck puts the text into a Run, whose passes go
 * over one working copy of equal length, so an offset in the copy is an offset in the text.
 * Template constructs go first, then comments, instructions and raw text, and later passes rely on
 * what earlier ones have hidden. The walk then reads the remaining tags in order and hands them to
 * a Tree, which keeps the open elements and the insertion mode. Run and Tree append to the same
 * result, so faults stand in the order they were found.
 */
#include "referencechecker.h"

#include <QHash>
#include <QVector>

// The check written out step by step, as plainly as it can be: the masking
// passes overwrite a working copy of the text, every search is a linear one,
// every list is looked up by contains(), and the tree is built by HTML's rules
// with an insertion mode that changes where HTML changes it. The fast engine
// is judged against it, so it must stay this plain.

namespace {

// Takes just the five characters HTML counts as white space. QChar::isSpace would also take a
// no-break space, which is text to HTML and opens the body.
bool isWhiteSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\f') || c == QLatin1Char('\r');
}

// QChar::isLetter would accept letters beyond ASCII as well, and with those HTML starts no tag.
bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// Nothing else ends a name, not even '=' or a quote: "<a=b>" has the name "a=b".
bool endsName(QChar c)
{
    return isWhiteSpace(c) || c == QLatin1Char('/') || c == QLatin1Char('>');
}

// Changes A to Z alone, so the text keeps its length and no other character turns into an ASCII
// letter, as the Kelvin sign would with full Unicode lower casing.
QString asciiLower(QString text)
{
    for (QChar &c : text) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    }
    return text;
}

// HTML's elements by what its parser does with them.
const QStringList special = {
    "address",    "applet",   "area",   "article", "aside",     "base",     "basefont", "bgsound",
    "blockquote", "body",     "br",     "button",  "caption",   "center",   "col",      "colgroup",
    "dd",         "details",  "dir",    "div",     "dl",        "dt",       "embed",    "fieldset",
    "figcaption", "figure",   "footer", "form",    "frame",     "frameset", "h1",       "h2",
    "h3",         "h4",       "h5",     "h6",      "head",      "header",   "hgroup",   "hr",
    "html",       "iframe",   "img",    "input",   "keygen",    "li",       "link",     "listing",
    "main",       "marquee",  "menu",   "meta",    "nav",       "noembed",  "noframes", "noscript",
    "object",     "ol",       "p",      "param",   "plaintext", "pre",      "script",   "search",
    "section",    "select",   "source", "style",   "summary",   "table",    "tbody",    "td",
    "template",   "textarea", "tfoot",  "th",      "thead",     "title",    "tr",       "track",
    "ul",         "wbr",      "xmp"};
// inScope stops at these, which keeps an end tag inside a table cell from closing what lies
// outside the table. In "<div><table><tr><td></div>" the search for div meets td first, so the end
// tag is stray.
const QStringList scopeBoundaries = {"applet", "caption", "html",   "table",   "td",
                                     "th",     "marquee", "object", "template"};
// Cells, rows and sections are no boundaries here, so that "</table>" inside a cell can look past
// td, tr and tbody to its table.
const QStringList tableScopeBoundaries = {"html", "table", "template"};
// generateImpliedEndTags pops these from the top of the stack without asking whether they contain
// anything else. The longer list below, with the table parts added, is for the end of a template.
const QStringList impliedEndTags = {"dd", "dt", "li", "optgroup", "option",
                                    "p",  "rb", "rp", "rt",       "rtc"};
const QStringList impliedEndTagsThoroughly =
    impliedEndTags +
    QStringList{"caption", "colgroup", "tbody", "td", "tfoot", "th", "thead", "tr"};
// Decides the kind of fault for an element left without its end tag: one named here gives
// OmittedEndTag, or nothing when omitting is allowed, and one that is not gives UnclosedElement in
// either case.
const QStringList omissibleEndTags = {
    "html",     "head",   "body",     "li",      "dt",    "dd",    "p",     "rt", "rp", "rb", "rtc",
    "optgroup", "option", "colgroup", "caption", "thead", "tbody", "tfoot", "tr", "td", "th"};
// A start tag of one of these first ends a paragraph open in button scope.
const QStringList blocks = {"address",  "article",    "aside",   "blockquote", "center",
                            "details",  "dialog",     "dir",     "div",        "dl",
                            "fieldset", "figcaption", "figure",  "footer",     "header",
                            "hgroup",   "main",       "menu",    "nav",        "ol",
                            "p",        "search",     "section", "summary",    "ul"};
// Their end tags look for the element with inScope and then close everything above it. This
// differs from blocks in both directions: "p" has rules of its own, while "button" and "select"
// are here without ending a paragraph.
const QStringList blockEndTags = {
    "address", "article", "aside", "blockquote", "button",     "center", "details", "dialog",
    "dir",     "div",     "dl",    "fieldset",   "figcaption", "figure", "footer",  "header",
    "hgroup",  "listing", "main",  "menu",       "nav",        "ol",     "pre",     "search",
    "section", "summary", "ul",    "applet",     "marquee",    "object", "select"};
const QStringList headings = {"h1", "h2", "h3", "h4", "h5", "h6"};
// Consulted for end tags only. Among start tags just "a" and "nobr" end an earlier element of
// their own name, and startTagInBody names those two itself.
const QStringList formatting = {"a",    "b", "big",   "code",   "em",     "font", "i",
                                "nobr", "s", "small", "strike", "strong", "tt",   "u"};
// activeFormatting stops its search at these, so a "</b>" in a table cell cannot reach a b opened
// before the table.
const QStringList markers = {"applet", "object", "marquee", "td", "th", "caption", "template"};
// Used for names in neither of the caller's lists; the lists win over it, as isVoid shows.
const QStringList voids = {"area",  "base",  "basefont", "bgsound", "br",    "col",    "embed",
                           "frame", "hr",    "image",    "img",     "input", "keygen", "link",
                           "meta",  "param", "source",   "track",   "wbr"};
const QStringList headContent = {"base",  "basefont", "bgsound", "link",   "meta",
                                 "title", "noframes", "style",   "script", "template"};
const QStringList tableParts = {"caption", "col", "colgroup", "tbody", "td",
                                "tfoot",   "th",  "thead",    "tr"};
const QStringList tableSections = {"tbody", "tfoot", "thead"};
// The contents of svg and math are not raw text to HTML, but they are hidden in the same way, so
// the elements inside them do not reach the tree. "plaintext" is missing because rawTextPass
// treats it apart: it has no closing tag to look for.
const QStringList htmlRawText = {"script",   "style", "svg",    "math",    "title",
                                 "textarea", "xmp",   "iframe", "noembed", "noframes"};
// In XML title, textarea and the rest are ordinary elements whose contents are read as tags.
const QStringList xmlRawText = {"script", "style", "svg", "math"};

// A tag as the walk meets it.
struct Token
{
    bool closing = false;
    QString name; // as the rules compare it: ASCII lower case in HTML, as written in XML
    QString tag;  // "<name>" or "</name>" as written
    int start = 0;
    // The length of tag, not of the whole tag in the text: for "<a href=x>" it is 3, as attributes
    // are left out of "<a>".
    int length = 0;
    bool single = false;        // in the single tag list
    // Stays false for a closing tag, so isVoid and isUnknown mean something for start tags only.
    bool listedDouble = false;  // in the double tag list
    bool custom = false;        // a letter first, and a '-' in it
    bool declaration = false;   // "<!..." (or "<?...")
    bool selfClosing = false;   // ends in "/>"
    bool rawTextClosed = false; // its contents were blanked up to its closing tag
};

RelatedTag relatedTo(const Token &token)
{
    return {token.start, token.length, token.tag};
}

// The places in a document between which HTML's rules for a tag differ. Raw text has no mode here;
// textPending stands for it.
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

// An element on the stack. It keeps the place of its start tag, because a fault for a missing end
// tag is placed there, often long after the tag was read.
struct Open
{
    QString name;   // as the rules compare it
    QString tag;    // "<name>" as written
    int start = -1; // -1: an element HTML opens without a start tag
    int length = 0;
    bool quiet = false;      // a tag in neither list: never reported when left open
    bool endTagSeen = false; // html and body, which their end tags leave open
};

// An element that was ended without its own end tag, with the tag that ended it. It is kept so
// that a later stray end tag of the same name can point at both.
struct Ended
{
    RelatedTag element;
    RelatedTag endedBy;
};

// The tree, built by HTML's rules from the tags in text order.
class Tree
{
public:
    Tree(bool xml, bool allowOmittedEndTags, CheckResult &result)
        : xml(xml), allowOmittedEndTags(allowOmittedEndTags), result(result)
    {
    }

    void fault(FaultKind kind, int start, int length, const QString &tag,
               const RelatedTag &endedBy = {}, const RelatedTag &element = {})
    {
        result.faults.append({kind, start, length, tag, endedBy, element});
        // The span's last value is the index of its fault, so the fault has to be appended first:
        // with three faults there already, the new one is the fourth and the span gets 3.
        result.appendedSpans.append(
            {kind == FaultKind::UnknownTag || kind == FaultKind::BareLessThan ? SpanStyle::Unknown
                                                                              : SpanStyle::Error,
             start, length, int(result.faults.size()) - 1});
    }

    // Repeats the tag as long as a mode asks for it, so one tag can pass through several modes. A
    // "<p>" that starts a text opens html, opens head, ends head, opens body, and only in InBody
    // becomes an element itself.
    void startTag(const Token &token)
    {
        if (xml)
            return xmlStartTag(token);
        while (startTagIn(mode, token)) {
        }
    }

    void endTag(const Token &token)
    {
        if (xml)
            return xmlEndTag(token);
        // The element on top had its contents blanked up to this closing tag, so no tag can have
        // come between. It is popped whatever the mode, because the modes know nothing of raw
        // text.
        if (textPending) {
            textPending = false;
            popOwn();
            return;
        }
        while (endTagIn(mode, token)) {
        }
    }

    // An end tag that the single list blanks: the raw text before it keeps
    // its element open.
    void skipEndTag() { textPending = false; }

    // Text other than white space between two tags.
    void text()
    {
        // Text in XML neither opens nor ends an element.
        if (xml)
            return;
        while (textIn(mode)) {
        }
    }

    // Ends what is still open, from the top down, so the fault of an inner element comes before
    // that of the one around it. No tag ended these, so they have no related tag.
    void finish()
    {
        while (!stack.isEmpty())
            popWithout(nullptr);
    }

private:
    // --- the stack of open elements ---

    int top() const { return stack.size() - 1; }
    // The pointer leads into the stack itself and is good only until the next push or pop.
    const Open *current() const { return stack.isEmpty() ? nullptr : &stack.last(); }
    bool currentIs(const QString &name) const { return current() && current()->name == name; }
    bool currentIsOneOf(const QStringList &names) const
    {
        return current() && names.contains(current()->name);
    }

    // quiet is decided by the caller. Such a tag already has its UnknownTag fault from the walk,
    // and a second fault for its missing end tag would only repeat that.
    void push(const Token &token, bool quiet)
    {
        Open open;
        open.name = token.name;
        open.tag = token.tag;
        open.start = token.start;
        open.length = token.length;
        open.quiet = quiet;
        stack.append(open);
    }
    // start stays -1, the sign by which endWithout and mergedStartTag know that there is no tag in
    // the text to point at.
    void pushImplied(const QString &name)
    {
        Open open;
        open.name = name;
        stack.append(open);
    }

    bool omissible(const QString &name) const { return !xml && omissibleEndTags.contains(name); }

    // Ends an element without its own end tag: ended by the token, or by the
    // end of the text (null).
    void endWithout(const Open &open, const Token *ender)
    {
        // Nothing to report for an element without a start tag of its own, nor for html or body
        // whose end tag was read and which only stayed on the stack.
        if (open.start < 0 || open.endTagSeen)
            return;
        const RelatedTag endedBy = ender ? relatedTo(*ender) : RelatedTag();
        // Noted before the tests below, so an element that gets no fault can still explain a stray
        // end tag. In "<p><div></p>" the div ends the p, and the "</p>" then names both. A later
        // element of the same name replaces the entry.
        if (ender)
            lastEnded[open.name] = {{open.start, open.length, open.tag}, endedBy};
        // After "plaintext" the rest of the text is its contents, so an end tag could not have
        // been there.
        if (open.quiet || (!xml && open.name == QLatin1String("plaintext")))
            return;
        if (omissible(open.name)) {
            if (!allowOmittedEndTags)
                fault(FaultKind::OmittedEndTag, open.start, open.length, open.tag, endedBy);
            return;
        }
        fault(FaultKind::UnclosedElement, open.start, open.length, open.tag, endedBy);
    }

    // Needs at least one open element, and so does popOwn: taking the last of an empty stack is
    // not allowed.
    void popWithout(const Token *ender) { endWithout(stack.takeLast(), ender); }
    void popOwn() { stack.removeLast(); }

    // Pops every element above index, ended by the token, then the element
    // at index: by its own end tag when own, otherwise ended by the token too.
    void popUntil(int index, const Token &token, bool own)
    {
        // index has to be that of an open element. With -1 the loop would empty the stack and the
        // pop after it would have nothing to take. The elements above are reported from the top
        // down, before the one at index.
        while (top() > index)
            popWithout(&token);
        if (own)
            popOwn();
        else
            popWithout(&token);
    }

    // Removes the element at index alone, ended by the token; the elements
    // above it stay open.
    void removeAt(int index, const Token &token)
    {
        // Taken as a copy, since the element has left the stack by the time it is reported.
        const Open open = stack.takeAt(index);
        endWithout(open, &token);
    }

    // The topmost open element named name in the scope the boundaries give,
    // or -1.
    int inScope(const QString &name, const QStringList &boundaries = scopeBoundaries,
                const QStringList &more = {}) const
    {
        for (int i = top(); i >= 0; --i) {
            // The name is compared before the boundaries, so an element that is a boundary itself
            // can be found: with a table on top, inScope("table") gives that table, not -1.
            if (stack.at(i).name == name)
                return i;
            if (boundaries.contains(stack.at(i).name) || more.contains(stack.at(i).name))
                return -1;
        }
        return -1;
    }
    // A button shuts off the paragraph around it: in "<p><button></p>" the end tag does not reach
    // the p and is stray.
    int inButtonScope(const QString &name) const
    {
        return inScope(name, scopeBoundaries, {"button"});
    }
    // An inner list shuts off the item around it: in "<li><ul></li>" the search stops at ul, and
    // the end tag is stray.
    int inListItemScope(const QString &name) const
    {
        return inScope(name, scopeBoundaries, {"ol", "ul"});
    }
    int inTableScope(const QString &name) const { return inScope(name, tableScopeBoundaries); }

    void generateImpliedEndTags(const Token &token, const QString &except = QString(),
                                const QStringList &names = impliedEndTags)
    {
        // Goes from the top and stops at the first element not in names, so something like an open
        // b protects all below it. With ul, li and p open, "</ul>" pops p and li here and leaves
        // ul to the caller. The default except holds nothing back, as no listed name is empty.
        while (current() && names.contains(current()->name) && current()->name != except)
            popWithout(&token);
    }

    // For callers that have found a p in button scope; without one popUntil would get -1. own is
    // true for "</p>" and false when another tag ends the paragraph.
    void closeParagraph(const Token &token, bool own)
    {
        generateImpliedEndTags(token, "p");
        // Elements that need an end tag and are still above the p go with it. In "<p><b><div>" the
        // b is ended by the div and then the p. HTML would open b again inside the div; this tree
        // does not.
        popUntil(inButtonScope("p"), token, own);
    }
    void closeParagraphInButtonScope(const Token &token)
    {
        if (inButtonScope("p") >= 0)
            closeParagraph(token, false);
    }

    void clearBackTo(const QStringList &names, const Token &token)
    {
        // Leaves the element found on the stack. Each of the three callers below lists html, so
        // the loop ends at the root at the latest.
        while (current() && !names.contains(current()->name))
            popWithout(&token);
    }
    void clearBackToTableContext(const Token &token)
    {
        clearBackTo({"table", "template", "html"}, token);
    }
    void clearBackToTableBodyContext(const Token &token)
    {
        clearBackTo({"tbody", "tfoot", "thead", "template", "html"}, token);
    }
    void clearBackToTableRowContext(const Token &token)
    {
        clearBackTo({"tr", "template", "html"}, token);
    }

    // Works out the mode from the open elements after a table or template was taken off, since the
    // mode from before it was not saved. The topmost element that settles a mode wins: when a
    // table inside a cell ends, the outer td is met first and gives InCell, so the outer table
    // goes on where it stopped.
    void resetMode()
    {
        for (int i = top(); i >= 0; --i) {
            const QString &name = stack.at(i).name;
            const bool last = i == 0;
            if ((name == QLatin1String("td") || name == QLatin1String("th")) && !last)
                return setMode(Mode::InCell);
            if (name == QLatin1String("tr"))
                return setMode(Mode::InRow);
            if (tableSections.contains(name))
                return setMode(Mode::InTableBody);
            if (name == QLatin1String("caption"))
                return setMode(Mode::InCaption);
            if (name == QLatin1String("colgroup"))
                return setMode(Mode::InColumnGroup);
            if (name == QLatin1String("table"))
                return setMode(Mode::InTable);
            if (name == QLatin1String("head") && !last)
                return setMode(Mode::InHead);
            if (name == QLatin1String("body"))
                return setMode(Mode::InBody);
            // Only the root is left: whether a head was opened before tells if the document still
            // waits for one.
            if (name == QLatin1String("html"))
                return setMode(headSeen ? Mode::AfterHead : Mode::BeforeHead);
        }
        // Reached when no open element settles a mode, or nothing is open at all.
        setMode(Mode::InBody);
    }
    void setMode(Mode m) { mode = m; }

    // --- what is done to a tag ---

    bool isVoid(const Token &token) const
    {
        // The caller's lists come first: a name in voids is opened like any other element when the
        // double tag list has it, and a tag in the single list is void whatever its name.
        return token.single || (!token.listedDouble && voids.contains(token.name));
    }
    bool isUnknown(const Token &token) const
    {
        // Matches the test by which the walk reports UnknownTag, and has to go on matching it:
        // quiet relies on that fault having been given.
        return !token.single && !token.listedDouble && !token.custom;
    }

    // Opens the element of a start tag, unless it is void.
    void insert(const Token &token)
    {
        if (isVoid(token))
            return;
        // HTML takes "/>" seriously only in svg and math. A "<div/>" therefore goes on and opens a
        // div that needs its end tag.
        if ((token.name == QLatin1String("svg") || token.name == QLatin1String("math")) &&
            token.selfClosing)
            return;
        push(token, isUnknown(token));
        // Set only once the element is on the stack, because endTag pops the top one when it finds
        // this flag. A void tag has returned before and leaves the flag alone.
        if (token.rawTextClosed)
            textPending = true;
    }

    void mergedStartTag(const Token &token, int index)
    {
        // Stays empty if the html or body at index was opened without a start tag, as there is no
        // tag to point at.
        RelatedTag element;
        if (index >= 0 && index < stack.size() && stack.at(index).start >= 0) {
            const Open &open = stack.at(index);
            element = {open.start, open.length, open.tag};
        }
        fault(FaultKind::MergedStartTag, token.start, token.length, token.tag, {}, element);
    }

    // withEnded is false where the tag has just ended an element of another name: the fault of
    // that element already ties the two together.
    void stray(const Token &token, bool withEnded = true)
    {
        Ended ended;
        // take removes the entry, so one ended element explains one stray tag. In
        // "<p><div></p></p>" the first "</p>" names the p and the div, and the second has no
        // related tag.
        if (withEnded && lastEnded.contains(token.name))
            ended = lastEnded.take(token.name);
        fault(FaultKind::StrayClosingTag, token.start, token.length, token.tag, ended.endedBy,
              ended.element);
    }

    bool hasTemplate() const { return indexOfName("template") >= 0; }
    // Looks through the whole stack without regard to scope; XML end tags, templates and the head
    // are found this way.
    int indexOfName(const QString &name) const
    {
        for (int i = top(); i >= 0; --i) {
            if (stack.at(i).name == name)
                return i;
        }
        return -1;
    }

    // The topmost open element named name with no marker element above it,
    // or -1: the formatting element the parser would act on.
    int activeFormatting(const QString &name) const
    {
        for (int i = top(); i >= 0; --i) {
            if (stack.at(i).name == name)
                return i;
            if (markers.contains(stack.at(i).name))
                return -1;
        }
        return -1;
    }
    bool specialAbove(int index) const
    {
        for (int i = top(); i > index; --i) {
            if (special.contains(stack.at(i).name))
                return true;
        }
        return false;
    }

    // A start tag that ends an open a or nobr element: all that is above it
    // when no special element is, else that element alone.
    void endFormattingElement(int index, const Token &token)
    {
        // In "<a><div><a>" the special div lies above the first a, so that a is taken out alone
        // and the div stays open to hold the second. In "<a><b><a>" nothing special is above, so b
        // and a are both popped.
        if (specialAbove(index))
            removeAt(index, token);
        else
            popUntil(index, token, false);
    }

    // --- the insertion modes: each returns true to handle the tag again ---

    bool startTagIn(Mode m, const Token &token)
    {
        // A branch that returns true must have changed the mode or the stack before, or the loop
        // in startTag would not end. A branch that returns false is done with the tag, whether it
        // opened an element or dropped the tag.
        const QString &n = token.name;
        switch (m) {
        case Mode::BeforeHtml:
            if (n == QLatin1String("html")) {
                // Pushed rather than inserted, as are head and body: insert would skip a tag in
                // the single list, and the steps after this count on the element being on the
                // stack.
                push(token, isUnknown(token));
                setMode(Mode::BeforeHead);
                return false;
            }
            pushImplied("html");
            setMode(Mode::BeforeHead);
            return true;
        case Mode::BeforeHead:
            // The comma runs mergedStartTag and then gives false. Index 0 is the html element, the
            // first one pushed.
            if (n == QLatin1String("html"))
                return mergedStartTag(token, 0), false;
            if (n == QLatin1String("head")) {
                push(token, isUnknown(token));
                headSeen = true;
                setMode(Mode::InHead);
                return false;
            }
            pushImplied("head");
            headSeen = true;
            setMode(Mode::InHead);
            return true;
        case Mode::InHead:
            if (n == QLatin1String("html"))
                return mergedStartTag(token, 0), false;
            if (headContent.contains(n)) {
                insert(token);
                return false;
            }
            // The contents of noscript are read as tags, as HTML does with scripting off.
            if (n == QLatin1String("noscript")) {
                insert(token);
                // A void tag put nothing on the stack. With the mode changed all the same, the
                // next tag would look for a noscript that is not open. The same test guards the
                // mode changes for table parts.
                if (!isVoid(token))
                    setMode(Mode::InHeadNoscript);
                return false;
            }
            if (n == QLatin1String("head"))
                return false;
            // Whatever belongs to no head ends it, together with all still open inside. An implied
            // head gives no fault; one with a start tag counts as an omitted end tag.
            popUntil(indexOfName("head"), token, false);
            setMode(Mode::AfterHead);
            return true;
        case Mode::InHeadNoscript:
            if (n == QLatin1String("html"))
                return mergedStartTag(token, 0), false;
            if (QStringList{"basefont", "bgsound", "link", "meta", "noframes", "style"}.contains(
                    n)) {
                insert(token);
                return false;
            }
            if (n == QLatin1String("head") || n == QLatin1String("noscript"))
                return false;
            // Ends noscript only; the tag then comes back in InHead, where a "<p>" goes on to end
            // the head as well.
            popUntil(indexOfName("noscript"), token, false);
            setMode(Mode::InHead);
            return true;
        case Mode::AfterHead:
            if (n == QLatin1String("html"))
                return mergedStartTag(token, 0), false;
            if (n == QLatin1String("body")) {
                push(token, isUnknown(token));
                setMode(Mode::InBody);
                return false;
            }
            // HTML puts such an element into the head it has already closed. Here it goes on the
            // stack above html and the mode stays, which is enough to check its end tag.
            if (headContent.contains(n)) {
                insert(token);
                return false;
            }
            if (n == QLatin1String("head"))
                return false;
            pushImplied("body");
            setMode(Mode::InBody);
            return true;
        case Mode::InBody:
            return startTagInBody(token);
        case Mode::InTable:
            return startTagInTable(token);
        case Mode::InCaption:
            // A table part cannot stand in a caption, so it ends the caption and is then handled
            // by the table. Without a caption in table scope it is dropped.
            if (tableParts.contains(n)) {
                const int caption = inTableScope("caption");
                if (caption < 0)
                    return false;
                generateImpliedEndTags(token);
                popUntil(caption, token, false);
                setMode(Mode::InTable);
                return true;
            }
            return startTagInBody(token);
        case Mode::InColumnGroup:
            if (n == QLatin1String("html"))
                return mergedStartTag(token, 0), false;
            if (n == QLatin1String("col")) {
                insert(token);
                return false;
            }
            if (n == QLatin1String("template")) {
                insert(token);
                return false;
            }
            // With something other than the colgroup on top, the tag is dropped instead of ending
            // the group from within.
            if (!currentIs("colgroup"))
                return false;
            popWithout(&token);
            setMode(Mode::InTable);
            return true;
        case Mode::InTableBody:
            if (n == QLatin1String("tr")) {
                clearBackToTableBodyContext(token);
                insert(token);
                if (!isVoid(token))
                    setMode(Mode::InRow);
                return false;
            }
            // A cell without a row gets one: tr is opened without a start tag, and the cell comes
            // back in InRow.
            if (n == QLatin1String("td") || n == QLatin1String("th")) {
                clearBackToTableBodyContext(token);
                pushImplied("tr");
                setMode(Mode::InRow);
                return true;
            }
            if (QStringList{"caption", "col", "colgroup", "tbody", "tfoot", "thead"}.contains(n)) {
                // At least one section has to be in table scope, as popWithout below takes the
                // element on which clearing stops. In "<table><thead><tbody>" that is thead, which
                // is ended by the tbody tag before InTable opens the new section.
                if (inTableScope("tbody") < 0 && inTableScope("thead") < 0 &&
                    inTableScope("tfoot") < 0)
                    return false;
                clearBackToTableBodyContext(token);
                popWithout(&token);
                setMode(Mode::InTable);
                return true;
            }
            return startTagInTable(token);
        case Mode::InRow:
            if (n == QLatin1String("td") || n == QLatin1String("th")) {
                clearBackToTableRowContext(token);
                insert(token);
                if (!isVoid(token))
                    setMode(Mode::InCell);
                return false;
            }
            if (QStringList{"caption", "col", "colgroup", "tbody", "tfoot", "thead", "tr"}.contains(
                    n)) {
                // In "<tr><tr>" the first row is in scope, is cleared down to and popped, and the
                // second is opened by InTableBody. Without the test, clearing could stop at
                // template or html and the pop would take that.
                if (inTableScope("tr") < 0)
                    return false;
                clearBackToTableRowContext(token);
                popWithout(&token);
                setMode(Mode::InTableBody);
                return true;
            }
            return startTagInTable(token);
        case Mode::InCell:
            if (tableParts.contains(n)) {
                if (inTableScope("td") < 0 && inTableScope("th") < 0)
                    return false;
                // Ends the cell, and the tag comes back in InRow, which opens the next cell or
                // ends the row in turn.
                closeCell(token);
                return true;
            }
            return startTagInBody(token);
        // Body is still on the stack after its end tag, so a tag that follows is simply handled
        // inside it again.
        case Mode::AfterBody:
        case Mode::AfterAfterBody:
            if (n == QLatin1String("html"))
                return mergedStartTag(token, 0), false;
            setMode(Mode::InBody);
            return true;
        }
        return false;
    }

    // For callers that have made sure of a td or th in table scope. It ends the topmost of the
    // two, whichever it is, since "</table>" or "<tr>" says nothing of the cell's kind.
    void closeCell(const Token &token)
    {
        generateImpliedEndTags(token);
        int cell = -1;
        for (int i = top(); i >= 0 && cell < 0; --i) {
            if (stack.at(i).name == QLatin1String("td") || stack.at(i).name == QLatin1String("th"))
                cell = i;
        }
        popUntil(cell, token, false);
        setMode(Mode::InRow);
    }

    // Also serves InTableBody and InRow for the tags they have no rule for, which is why it clears
    // the stack back to the table before opening a part of it.
    bool startTagInTable(const Token &token)
    {
        const QString &n = token.name;
        if (n == QLatin1String("caption")) {
            clearBackToTableContext(token);
            insert(token);
            if (!isVoid(token))
                setMode(Mode::InCaption);
            return false;
        }
        if (n == QLatin1String("colgroup")) {
            clearBackToTableContext(token);
            insert(token);
            if (!isVoid(token))
                setMode(Mode::InColumnGroup);
            return false;
        }
        // A col needs a colgroup around it, so one is opened without a start tag and the col comes
        // back in InColumnGroup.
        if (n == QLatin1String("col")) {
            clearBackToTableContext(token);
            pushImplied("colgroup");
            setMode(Mode::InColumnGroup);
            return true;
        }
        if (tableSections.contains(n)) {
            clearBackToTableContext(token);
            insert(token);
            if (!isVoid(token))
                setMode(Mode::InTableBody);
            return false;
        }
        // The start of a chain that fills in what was left out: "<table><td>" opens tbody here,
        // then tr in InTableBody, and the td itself in InRow.
        if (n == QLatin1String("td") || n == QLatin1String("th") || n == QLatin1String("tr")) {
            clearBackToTableContext(token);
            pushImplied("tbody");
            setMode(Mode::InTableBody);
            return true;
        }
        // A table directly inside a table ends the first one. The mode is then found from what
        // lies below, and the tag is handled there as the start of a new table.
        if (n == QLatin1String("table")) {
            const int table = inTableScope("table");
            if (table < 0)
                return false;
            popUntil(table, token, false);
            resetMode();
            return true;
        }
        if (n == QLatin1String("style") || n == QLatin1String("script") ||
            n == QLatin1String("template")) {
            insert(token);
            return false;
        }
        if (n == QLatin1String("form")) {
            if (hasTemplate() || formPointer >= 0 || isVoid(token))
                return false;
            // The start offset serves as the form's identity, as no two tags share one.
            formPointer = token.start;
            push(token, isUnknown(token));
            // The form is ended at once, so it holds nothing and is reported at its own start tag
            // without a tag that ended it. formPointer stays set until a "</form>" is handled in
            // the body's rules, and further forms are dropped until then.
            popWithout(nullptr);
            return false;
        }
        // HTML moves other content to a place before the table. Here it is opened above the table
        // on the stack and the mode stays as it is, so its end tag can still find it.
        return startTagInBody(token);
    }

    bool startTagInBody(const Token &token)
    {
        const QString &n = token.name;
        if (n == QLatin1String("html"))
            return mergedStartTag(token, 0), false;
        if (headContent.contains(n)) {
            insert(token);
            return false;
        }
        if (n == QLatin1String("body")) {
            // The body is the second element of the stack, above html. A second body tag is
            // reported only if it is really there, and it opens nothing in any case.
            if (stack.size() >= 2 && stack.at(1).name == QLatin1String("body") && !hasTemplate())
                mergedStartTag(token, 1);
            return false;
        }
        if (blocks.contains(n) || n == QLatin1String("pre") || n == QLatin1String("listing") ||
            n == QLatin1String("xmp")) {
            closeParagraphInButtonScope(token);
            insert(token);
            return false;
        }
        if (headings.contains(n)) {
            closeParagraphInButtonScope(token);
            // Only a heading directly on top is ended: in "<h1><h2>" the h2 ends the h1, but in
            // "<h1><span><h2>" both stay open.
            if (currentIsOneOf(headings))
                popWithout(&token);
            insert(token);
            return false;
        }
        if (n == QLatin1String("form")) {
            // Forms do not nest. The inner start tag is dropped without a fault, so in
            // "<form><form></form>" the end tag closes the outer form.
            if (formPointer >= 0 && !hasTemplate())
                return false;
            closeParagraphInButtonScope(token);
            if (!hasTemplate() && !isVoid(token))
                formPointer = token.start;
            insert(token);
            return false;
        }
        if (n == QLatin1String("li") || n == QLatin1String("dd") || n == QLatin1String("dt")) {
            const QStringList kinds =
                n == QLatin1String("li") ? QStringList{"li"} : QStringList{"dd", "dt"};
            // Looks down for an open item to end and stops at a special element other than
            // address, div and p. In "<li><div><li>" the search passes the div and ends both it
            // and the first li; in "<li><ul><li>" it stops at ul and the outer item stays open.
            for (int i = top(); i >= 0; --i) {
                const QString &name = stack.at(i).name;
                if (kinds.contains(name)) {
                    generateImpliedEndTags(token, name);
                    popUntil(i, token, false);
                    // The stack is now shorter than i counts on, so the search must not go on.
                    break;
                }
                if (special.contains(name) && name != QLatin1String("address") &&
                    name != QLatin1String("div") && name != QLatin1String("p"))
                    break;
            }
            closeParagraphInButtonScope(token);
            insert(token);
            return false;
        }
        if (n == QLatin1String("plaintext")) {
            closeParagraphInButtonScope(token);
            insert(token);
            return false;
        }
        if (n == QLatin1String("button")) {
            // A button in scope is ended by the next one, as buttons do not nest.
            const int button = inScope("button");
            if (button >= 0) {
                generateImpliedEndTags(token);
                popUntil(inScope("button"), token, false);
            }
            insert(token);
            return false;
        }
        if (n == QLatin1String("a")) {
            const int a = activeFormatting("a");
            if (a >= 0)
                endFormattingElement(a, token);
            insert(token);
            return false;
        }
        if (n == QLatin1String("nobr")) {
            // nobr is looked up by scope and not by markers as "a" is, so a table around the new
            // tag hides an earlier nobr but not an earlier a.
            const int nobr = inScope("nobr");
            if (nobr >= 0)
                endFormattingElement(nobr, token);
            insert(token);
            return false;
        }
        if (n == QLatin1String("table")) {
            // A table ends a paragraph, as HTML has it outside quirks mode.
            closeParagraphInButtonScope(token);
            insert(token);
            if (!isVoid(token))
                setMode(Mode::InTable);
            return false;
        }
        if (n == QLatin1String("hr")) {
            closeParagraphInButtonScope(token);
            // Between options of a select, hr ends the open option and optgroup; elsewhere it
            // leaves them open.
            if (inScope("select") >= 0)
                generateImpliedEndTags(token);
            insert(token);
            return false;
        }
        if (n == QLatin1String("input")) {
            // An input cannot stand in a select, so it ends the select and is then treated as
            // usual.
            const int select = inScope("select");
            if (select >= 0)
                popUntil(select, token, false);
            insert(token);
            return false;
        }
        if (n == QLatin1String("select")) {
            const int select = inScope("select");
            // Inside a select the tag only ends the one that is open and starts none. In
            // "<select><select></select>" the end tag is therefore stray, and it names the first
            // select and the tag that ended it.
            if (select >= 0) {
                popUntil(select, token, false);
                return false;
            }
            insert(token);
            return false;
        }
        if (n == QLatin1String("option")) {
            // In a select an option ends the one before it but stays in its optgroup. Outside a
            // select just an option directly on top is ended.
            if (inScope("select") >= 0)
                generateImpliedEndTags(token, "optgroup");
            else if (currentIs("option"))
                popWithout(&token);
            insert(token);
            return false;
        }
        if (n == QLatin1String("optgroup")) {
            // Unlike option this holds nothing back, so an open optgroup is ended along with the
            // option inside it.
            if (inScope("select") >= 0)
                generateImpliedEndTags(token);
            else if (currentIs("option"))
                popWithout(&token);
            insert(token);
            return false;
        }
        if (n == QLatin1String("rb") || n == QLatin1String("rtc")) {
            if (inScope("ruby") >= 0)
                generateImpliedEndTags(token);
            insert(token);
            return false;
        }
        // rtc is held back because it may contain rt and rp; rb and rtc above end it.
        if (n == QLatin1String("rp") || n == QLatin1String("rt")) {
            if (inScope("ruby") >= 0)
                generateImpliedEndTags(token, "rtc");
            insert(token);
            return false;
        }
        // Without a table around them these tags open nothing. They get no fault here, but the end
        // tag of such a cell will be stray, as nothing was pushed for it.
        if (tableParts.contains(n) || n == QLatin1String("frame") || n == QLatin1String("head"))
            return false;
        insert(token);
        return false;
    }

    bool endTagIn(Mode m, const Token &token)
    {
        const QString &n = token.name;
        // Before the body only these end tags count as content and open what is missing. Any other
        // is stray and leaves mode and stack as they are.
        const bool anythingElse = n == QLatin1String("head") || n == QLatin1String("body") ||
                                  n == QLatin1String("html") || n == QLatin1String("br");
        switch (m) {
        case Mode::BeforeHtml:
            if (!anythingElse)
                return stray(token), false;
            pushImplied("html");
            setMode(Mode::BeforeHead);
            return true;
        case Mode::BeforeHead:
            if (!anythingElse)
                return stray(token), false;
            pushImplied("head");
            headSeen = true;
            setMode(Mode::InHead);
            return true;
        case Mode::InHead:
            if (n == QLatin1String("head")) {
                // The head's own end tag, so it gives no fault for the head; whatever is open
                // above it is reported as ended by this tag.
                popUntil(indexOfName("head"), token, true);
                setMode(Mode::AfterHead);
                return false;
            }
            if (n == QLatin1String("template"))
                return endTemplate(token), false;
            if (n != QLatin1String("body") && n != QLatin1String("html") &&
                n != QLatin1String("br"))
                return stray(token), false;
            popUntil(indexOfName("head"), token, false);
            setMode(Mode::AfterHead);
            return true;
        case Mode::InHeadNoscript:
            if (n == QLatin1String("noscript")) {
                popUntil(indexOfName("noscript"), token, true);
                setMode(Mode::InHead);
                return false;
            }
            if (n != QLatin1String("br"))
                return stray(token), false;
            popUntil(indexOfName("noscript"), token, false);
            setMode(Mode::InHead);
            return true;
        case Mode::AfterHead:
            if (n == QLatin1String("template"))
                return endTemplate(token), false;
            if (n != QLatin1String("body") && n != QLatin1String("html") &&
                n != QLatin1String("br"))
                return stray(token), false;
            pushImplied("body");
            setMode(Mode::InBody);
            return true;
        case Mode::InBody:
            return endTagInBody(token);
        case Mode::InTable:
            return endTagInTable(token);
        case Mode::InCaption:
            if (n == QLatin1String("caption") || n == QLatin1String("table")) {
                const int caption = inTableScope("caption");
                if (caption < 0)
                    return stray(token), false;
                generateImpliedEndTags(token);
                // Only "</caption>" is the caption's own end tag. With "</table>" the caption is
                // ended by another tag, and the return value sends that tag on to InTable to close
                // the table.
                popUntil(caption, token, n == QLatin1String("caption"));
                setMode(Mode::InTable);
                return n == QLatin1String("table");
            }
            if (QStringList{"body", "col", "colgroup", "html", "tbody", "td", "tfoot", "th",
                            "thead", "tr"}
                    .contains(n))
                return stray(token), false;
            return endTagInBody(token);
        case Mode::InColumnGroup:
            if (n == QLatin1String("colgroup")) {
                if (!currentIs("colgroup"))
                    return stray(token), false;
                popOwn();
                setMode(Mode::InTable);
                return false;
            }
            if (n == QLatin1String("col"))
                return stray(token), false;
            if (n == QLatin1String("template"))
                return endTemplate(token), false;
            if (!currentIs("colgroup"))
                return stray(token), false;
            popWithout(&token);
            setMode(Mode::InTable);
            return true;
        case Mode::InTableBody:
            if (tableSections.contains(n)) {
                // The very section named has to be open: "</thead>" within a tbody is stray and
                // does not end the tbody.
                if (inTableScope(n) < 0)
                    return stray(token), false;
                clearBackToTableBodyContext(token);
                popOwn();
                setMode(Mode::InTable);
                return false;
            }
            if (n == QLatin1String("table")) {
                if (inTableScope("tbody") < 0 && inTableScope("thead") < 0 &&
                    inTableScope("tfoot") < 0)
                    return stray(token), false;
                clearBackToTableBodyContext(token);
                popWithout(&token);
                setMode(Mode::InTable);
                return true;
            }
            if (QStringList{"body", "caption", "col", "colgroup", "html", "td", "th", "tr"}
                    .contains(n))
                return stray(token), false;
            return endTagInTable(token);
        case Mode::InRow:
            if (n == QLatin1String("tr")) {
                if (inTableScope("tr") < 0)
                    return stray(token), false;
                clearBackToTableRowContext(token);
                popOwn();
                setMode(Mode::InTableBody);
                return false;
            }
            if (n == QLatin1String("table") || tableSections.contains(n)) {
                if (tableSections.contains(n) && inTableScope(n) < 0)
                    return stray(token), false;
                // Ends the row and hands the tag on. In "<table><tr><td></table>" the end tag
                // closes the cell in InCell, the row here, the implied tbody in InTableBody and
                // the table itself in InTable.
                if (inTableScope("tr") < 0)
                    return stray(token), false;
                clearBackToTableRowContext(token);
                popWithout(&token);
                setMode(Mode::InTableBody);
                return true;
            }
            if (QStringList{"body", "caption", "col", "colgroup", "html", "td", "th"}.contains(n))
                return stray(token), false;
            return endTagInTable(token);
        case Mode::InCell:
            if (n == QLatin1String("td") || n == QLatin1String("th")) {
                const int cell = inTableScope(n);
                if (cell < 0)
                    return stray(token), false;
                generateImpliedEndTags(token);
                popUntil(inTableScope(n), token, true);
                setMode(Mode::InRow);
                return false;
            }
            if (QStringList{"body", "caption", "col", "colgroup", "html"}.contains(n))
                return stray(token), false;
            if (n == QLatin1String("table") || tableSections.contains(n) ||
                n == QLatin1String("tr")) {
                // Tested before the cell is closed, so an end tag for something that is not open
                // is stray and leaves the cell alone.
                if (inTableScope(n) < 0)
                    return stray(token), false;
                closeCell(token);
                return true;
            }
            return endTagInBody(token);
        case Mode::AfterBody:
            if (n == QLatin1String("html")) {
                // Only marked, not popped: text or tags after "</html>" still go into the open
                // body.
                if (!stack.isEmpty())
                    stack[0].endTagSeen = true;
                setMode(Mode::AfterAfterBody);
                return false;
            }
            // Any other end tag is tried again as if the body had not ended.
            setMode(Mode::InBody);
            return true;
        case Mode::AfterAfterBody:
            setMode(Mode::InBody);
            return true;
        }
        return false;
    }

    bool endTagInTable(const Token &token)
    {
        const QString &n = token.name;
        if (n == QLatin1String("table")) {
            const int table = inTableScope("table");
            if (table < 0)
                return stray(token), false;
            popUntil(table, token, true);
            // The table may have stood in a cell or caption of another, so the mode cannot simply
            // become InBody.
            resetMode();
            return false;
        }
        if (QStringList{"body", "caption", "col", "colgroup", "html", "tbody", "td", "tfoot", "th",
                        "thead", "tr"}
                .contains(n))
            return stray(token), false;
        if (n == QLatin1String("template"))
            return endTemplate(token), false;
        return endTagInBody(token);
    }

    void endTemplate(const Token &token)
    {
        // Scope does not matter for a template: its end tag closes it even with an open table in
        // between.
        const int index = indexOfName("template");
        if (index < 0)
            return stray(token);
        // Uses the longer list, as unclosed rows, cells and sections end with the template.
        // resetMode has to wait until the template is off the stack.
        generateImpliedEndTags(token, QString(), impliedEndTagsThoroughly);
        popUntil(indexOfName("template"), token, true);
        resetMode();
    }

    bool endTagInBody(const Token &token)
    {
        const QString &n = token.name;
        if (n == QLatin1String("template")) {
            endTemplate(token);
            return false;
        }
        if (n == QLatin1String("body") || n == QLatin1String("html")) {
            const int body = inScope("body");
            if (body < 0)
                return stray(token), false;
            // Body stays on the stack, because what follows it is still handled inside it; the
            // mark keeps finish from reporting it.
            if (n == QLatin1String("body"))
                stack[body].endTagSeen = true;
            setMode(Mode::AfterBody);
            // "</html>" goes on to AfterBody, which marks html. Body is not marked then, so a body
            // with a start tag but no "</body>" still counts as an omitted end tag.
            return n == QLatin1String("html");
        }
        if (blockEndTags.contains(n)) {
            if (inScope(n) < 0)
                return stray(token), false;
            generateImpliedEndTags(token);
            // What has no implied end and lies above is reported as ended by this tag: in
            // "<div><b></div>" that is the b, while the div closes normally.
            popUntil(inScope(n), token, true);
            return false;
        }
        if (n == QLatin1String("form")) {
            // The form the parser points to ends alone: what it holds stays
            // open.
            const int pointer = formPointer;
            // Cleared before the tests, so even a stray "</form>" allows the next form to open.
            formPointer = -1;
            const int form = inScope("form");
            // The form in scope has to be the one the pointer means, recognised by its start
            // offset.
            if (pointer < 0 || form < 0 || stack.at(form).start != pointer)
                return stray(token), false;
            generateImpliedEndTags(token);
            // Removed without endWithout, as this is the form's own end tag.
            stack.removeAt(inScope("form"));
            return false;
        }
        if (n == QLatin1String("p")) {
            // HTML makes an empty paragraph of a "</p>" without a start. That leaves nothing open,
            // so only the fault remains here.
            if (inButtonScope("p") < 0)
                return stray(token), false;
            closeParagraph(token, true);
            return false;
        }
        if (n == QLatin1String("li")) {
            if (inListItemScope("li") < 0)
                return stray(token), false;
            generateImpliedEndTags(token, "li");
            popUntil(inListItemScope("li"), token, true);
            return false;
        }
        if (n == QLatin1String("dd") || n == QLatin1String("dt")) {
            if (inScope(n) < 0)
                return stray(token), false;
            generateImpliedEndTags(token, n);
            popUntil(inScope(n), token, true);
            return false;
        }
        if (headings.contains(n)) {
            int heading = -1;
            // The highest index is the topmost heading in scope; it stays -1 if there is none,
            // since inScope gives -1 for each.
            for (const QString &h : headings)
                heading = std::max(heading, inScope(h));
            if (heading < 0)
                return stray(token), false;
            generateImpliedEndTags(token);
            for (int i = top(); i >= 0; --i) {
                if (headings.contains(stack.at(i).name)) {
                    // Any heading end tag ends the topmost open heading. In "<h1></h2>" the h1 is
                    // reported as ended by "</h2>", and the end tag is reported as stray too.
                    const bool own = stack.at(i).name == n;
                    popUntil(i, token, own);
                    if (!own)
                        stray(token, false);
                    break;
                }
            }
            return false;
        }
        // HTML turns "</br>" into a line break, which opens nothing, so the fault is all there is
        // to do.
        if (n == QLatin1String("br"))
            return stray(token), false;
        if (formatting.contains(n)) {
            const int element = activeFormatting(n);
            if (element >= 0) {
                // Markers and scope boundaries are not the same: in "<b><table></b>" the b is
                // found past the table, which is no marker, but it is out of scope, so the end tag
                // is stray.
                if (inScope(n) != element)
                    return stray(token), false;
                // Takes everything above with it: in "<b><div></b>" the div is reported as ended
                // by "</b>", and a later "</div>" is stray with the div as its related element.
                popUntil(element, token, true);
                return false;
            }
        }
        // The rule for any other name. The search stops at the first special element, so in
        // "<span><div></span>" the end tag is stray and both stay open.
        for (int i = top(); i >= 0; --i) {
            if (stack.at(i).name == n) {
                generateImpliedEndTags(token, n);
                popUntil(i, token, true);
                return false;
            }
            if (special.contains(stack.at(i).name))
                break;
        }
        stray(token);
        return false;
    }

    // Text goes through the modes as a start tag with no rule of its own does, but it pushes
    // nothing for itself, so it is finished once a body is open.
    bool textIn(Mode m)
    {
        switch (m) {
        case Mode::BeforeHtml:
            pushImplied("html");
            setMode(Mode::BeforeHead);
            return true;
        case Mode::BeforeHead:
            pushImplied("head");
            headSeen = true;
            setMode(Mode::InHead);
            return true;
        case Mode::InHead:
            popThroughByText(indexOfName("head"));
            setMode(Mode::AfterHead);
            return true;
        case Mode::InHeadNoscript:
            popThroughByText(indexOfName("noscript"));
            setMode(Mode::InHead);
            return true;
        case Mode::AfterHead:
            pushImplied("body");
            setMode(Mode::InBody);
            return false;
        case Mode::InColumnGroup:
            if (!currentIs("colgroup"))
                return false;
            // Text ends the colgroup and is then left to the table, where it changes nothing.
            popWithout(nullptr);
            setMode(Mode::InTable);
            return false;
        case Mode::AfterBody:
        case Mode::AfterAfterBody:
            setMode(Mode::InBody);
            return false;
        default:
            return false;
        }
    }

    // Pops the element at index and all above it, ended by text: no tag
    // ends them.
    void popThroughByText(int index)
    {
        // index itself is included, unlike the loop in popUntil. It has to be 0 or more: with -1
        // the test would hold even for an empty stack.
        while (top() >= index)
            popWithout(nullptr);
    }

    // --- XML: every element ends at its own end tag, in exact case ---

    void xmlStartTag(const Token &token)
    {
        // In XML any tag may end itself with "/>". A tag of the single list has no end tag, so
        // pushing it would report it as unclosed.
        if (token.single || token.selfClosing || token.declaration)
            return;
        push(token, isUnknown(token));
    }

    void xmlEndTag(const Token &token)
    {
        // Names are kept as written in XML, so "</A>" does not close "<a>" and is stray. Elements
        // above the one found are reported as unclosed, ended by this tag.
        const int index = indexOfName(token.name);
        if (index < 0)
            return stray(token);
        popUntil(index, token, true);
    }

    const bool xml;
    const bool allowOmittedEndTags;
    // The Run's own result, to which both append; a span's fault index is right only because they
    // share one list.
    CheckResult &result;
    // The root comes first and the innermost element last.
    QVector<Open> stack;
    Mode mode = Mode::BeforeHtml;
    // Set when a head is opened, by a tag or by implication, and not cleared when it ends;
    // resetMode needs it after the head has left the stack.
    bool headSeen = false;
    int formPointer = -1; // the start of the form element the parser points to, or -1
    bool textPending = false;
    // Keyed by the name as the rules compare it, with the latest element of that name.
    QHash<QString, Ended> lastEnded;
};

// A template language's constructs: opening, end, and what it does beyond
// hiding itself, in the order they are tried.
enum class Role { Plain, Statement, RawBlock, GoComment };
struct Construct
{
    QString open;
    QString close;
    Role role;
    bool blockTag = false; // may open, divide or end a block
};

// The order within a language matters, since templatePass takes the first opening that fits.
QVector<Construct> constructsOf(TemplateLanguage language)
{
    switch (language) {
    case TemplateLanguage::Django:
    case TemplateLanguage::Jinja:
    case TemplateLanguage::Nunjucks:
    case TemplateLanguage::Twig:
    case TemplateLanguage::Liquid:
        return {{"{#", "#}", Role::Plain},
                {"{%", "%}", Role::Statement, true},
                {"{{", "}}", Role::Plain}};
    case TemplateLanguage::Handlebars:
        // Longer openings come first. With "{{" ahead of "{{{", the construct "{{{x}}}" would end
        // at the first "}}" and leave a brace behind as text.
        return {{"{{{{", "}}}}", Role::RawBlock},
                {"{{!--", "--}}", Role::Plain},
                {"{{{", "}}}", Role::Plain},
                {"{{", "}}", Role::Plain, true}};
    case TemplateLanguage::Mustache:
        return {{"{{{", "}}}", Role::Plain}, {"{{", "}}", Role::Plain, true}};
    case TemplateLanguage::Go:
        // The comments are tried before "{{", as a comment may contain "}}" and would otherwise
        // end there.
        return {{"{{/*", "*/", Role::GoComment},
                {"{{- /*", "*/", Role::GoComment},
                {"{{", "}}", Role::Plain, true}};
    case TemplateLanguage::Erb:
    case TemplateLanguage::Ejs:
        return {{"<%", "%>", Role::Plain}};
    case TemplateLanguage::Vue:
        return {{"{{", "}}", Role::Plain}};
    case TemplateLanguage::None:
    case TemplateLanguage::Php:
        // PHP has no construct here: its "<?" is hidden by delimitedPass with the instructions.
        break;
    }
    return {};
}

// What reading a '<' gives.
struct TagRead
{
    // Bare is the default, so the early returns of readTag only have to set resume.
    enum Kind { Tag, Bare, Ignored, Unterminated } kind = Bare;
    bool closing = false;
    int nameStart = 0;
    int nameEnd = 0;
    int end = 0;        // the tag's '>'
    int resume = 0;     // for Bare and Ignored: where the walk goes on
    bool noEnd = false; // HTML reads the rest of the text as the tag
    bool selfClosing = false;
};

// One check from start to end. text, work and blankedMask must have the same length before the
// first pass, as all three are read with the same offsets.
struct Run
{
    // Stays as given, so names and messages can be read from it after the same place in work was
    // blanked.
    QString text;
    QString work;
    // True where a pass put a dot, which tells that dot from one written in the text.
    QVector<bool> blankedMask;
    const QStringList *singleTags;
    const QStringList *doubleTags;
    MarkupCheckOptions options;
    bool xml = false;
    CheckResult result;
    // Offsets of the '<', by which tokenOf recognises the tag again in the walk.
    QVector<int> rawTextClosedAt; // start tags whose contents were blanked

    void blank(int from, int count)
    {
        // A dot is not white space, so the mask is needed to keep it from counting as text later.
        // A count of 0 changes nothing.
        for (int i = from; i < from + count; ++i) {
            work[i] = QLatin1Char('.');
            blankedMask[i] = true;
        }
    }

    void fault(FaultKind kind, int s, int length, const QString &tag, SpanStyle style)
    {
        result.faults.append({kind, s, length, tag, {}, {}});
        result.appendedSpans.append({style, s, length, int(result.faults.size()) - 1});
    }

    // Template constructs read as white space.
    void blankWithSpaces(int from, int to)
    {
        // The mask is left alone, as hasTextBetween passes over white space anyway.
        for (int i = from; i < to; ++i)
            work[i] = QLatin1Char(' ');
    }

    bool isAt(const QString &marker, int at, int to) const
    {
        return at + marker.size() <= to && work.mid(at, marker.size()) == marker;
    }

    // The first marker starting at or after from that ends by to, or -1.
    int indexBefore(const QString &marker, int from, int to) const
    {
        const int at = work.indexOf(marker, from);
        // If the first match ends beyond to, every later one does as well, so there is no need to
        // search on.
        return at >= 0 && at + marker.size() <= to ? at : -1;
    }

    // The end of the construct whose contents start at from, or -1.
    int constructEnd(const Construct &construct, int from, int to) const
    {
        if (construct.role != Role::GoComment) {
            const int close = indexBefore(construct.close, from, to);
            return close < 0 ? -1 : close + construct.close.size();
        }
        for (int close = indexBefore("*/", from, to); close >= 0;
             close = indexBefore("*/", close + 2, to)) {
            const int trim = isAt(" -", close + 2, to) ? close + 4 : close + 2;
            if (isAt("}}", trim, to))
                return trim + 2;
        }
        return -1;
    }

    // Whether the statement "{% ... %}" from open to close (its "%}") is
    // the word, after "{%", a whitespace control and white space; read in
    // the text, as the statement is blanked already.
    bool statementIs(int open, int close, const QString &word) const
    {
        // In "{%- raw %}" the '-' and the space are skipped and "raw" is compared.
        int at = open + 2;
        if (at < close && QStringLiteral("-+~").contains(text.at(at)))
            ++at;
        while (at < close && isWhiteSpace(text.at(at)))
            ++at;
        if (text.mid(at, word.size()) != word)
            return false;
        at += word.size();
        // The word has to end there: "rawdata" is not "raw". Only an ASCII letter continues it; a
        // digit or underscore does not.
        return at >= close || !text.at(at).isLetter() || text.at(at).unicode() > 0x7f;
    }

    void templateFault(int at, int length, const QString &tag)
    {
        fault(FaultKind::UnclosedTemplateTag, at, length, tag, SpanStyle::Error);
        // What follows was not read, so blocks still waiting may well have their end there;
        // finishBlocks reports none of them.
        templateStopped = true;
    }

    // The blocks of the template's language: each opening waits on a stack
    // for its end tag; a construct without its end stops the pairing.
    struct Opening
    {
        int start;
        int end;
        QString name;
    };
    // The innermost open block is last.
    QVector<Opening> openBlocks;
    bool templateStopped = false;

    static QString leadingLetters(const QString &text)
    {
        int n = 0;
        while (n < text.size() && text.at(n).unicode() < 0x80 && text.at(n).isLetter())
            ++n;
        return text.left(n);
    }

    static QStringList wordsOf(const QString &text)
    {
        QStringList words;
        QString word;
        for (const QChar c : text) {
            if (isWhiteSpace(c)) {
                if (!word.isEmpty())
                    words.append(word);
                word.clear();
            } else {
                word.append(c);
            }
        }
        if (!word.isEmpty())
            words.append(word);
        return words;
    }

    static QString withoutLeadingSpace(QString text)
    {
        while (!text.isEmpty() && isWhiteSpace(text.at(0)))
            text.remove(0, 1);
        return text;
    }

    // "open NAME", "close NAME", "middle" or "": what a block tag does.
    QString blockEventOf(const QString &contents) const
    {
        const TemplateLanguage language = options.templateLanguage;
        if (language == TemplateLanguage::Handlebars || language == TemplateLanguage::Mustache) {
            if (contents.isEmpty())
                return QString();
            // In Handlebars and Mustache the first character decides: "#if x" gives "open if",
            // "/if" gives "close if", "^x" gives "open x", and a '^' alone divides a block like
            // else.
            const QChar sigil = contents.at(0);
            if (!QStringLiteral("#^/").contains(sigil))
                return leadingLetters(withoutLeadingSpace(contents)) == "else" ? "middle" : "";
            QString rest = contents.mid(1);
            // Skips the marks between the sigil and the name, so "#> layout" opens "layout".
            while (!rest.isEmpty() &&
                   (isWhiteSpace(rest.at(0)) || rest.at(0) == '>' || rest.at(0) == '*'))
                rest.remove(0, 1);
            QString name;
            for (const QChar c : rest) {
                if (isWhiteSpace(c) || c == '~')
                    break;
                name.append(c);
            }
            if (sigil == '/')
                return "close " + name;
            if (name.isEmpty())
                return sigil == '^' ? "middle" : "";
            return "open " + name;
        }
        const QString statement = withoutLeadingSpace(contents);
        const QString word = leadingLetters(statement);
        if (language == TemplateLanguage::Go) {
            if (QStringList{"if", "range", "with", "define", "block"}.contains(word))
                return "open " + word;
            // Go's end tag names no block, so the name is left empty, and blockTag then takes the
            // innermost one.
            if (word == "end")
                return "close ";
            return word == "else" ? "middle" : "";
        }
        // Tested before the opening words: any word that starts with "end" and goes on closes the
        // block named by the rest, so "endif" gives "close if".
        if (word.size() > 3 && word.startsWith("end"))
            return "close " + word.mid(3);
        const QStringList openers = {
            "if",         "for",        "macro",     "call",           "filter",   "with",
            "autoescape", "spaceless",  "embed",     "apply",          "sandbox",  "ifchanged",
            "ifequal",    "ifnotequal", "blocktrans", "blocktranslate", "unless",  "case",
            "capture",    "tablerow",   "paginate",  "highlight",      "cache",    "localize",
            "language",   "timezone",   "localtime"};
        if (openers.contains(word))
            return "open " + word;
        const QStringList words = wordsOf(statement);
        if (word == "block") {
            // With a value on the same line, as in "{% block title x %}", the block has no end
            // tag. A third word "scoped" or "required" is a modifier and leaves it a block that
            // needs one.
            const bool shortForm =
                words.size() > 2 && words.at(2) != "scoped" && words.at(2) != "required";
            return shortForm ? "" : "open block";
        }
        // "{% set x = 1 %}" is complete in itself; "{% set x %}" takes what follows up to its end
        // tag.
        if (word == "set")
            return statement.contains('=') ? "" : "open set";
        if (word == "trans") {
            // A quoted text after trans is the whole message, so no end tag follows. For Django
            // trans does not open a block in either form.
            const bool quoted = words.size() > 1 &&
                                (words.at(1).startsWith('\'') || words.at(1).startsWith('"'));
            return language != TemplateLanguage::Django && !quoted ? "open trans" : "";
        }
        if (QStringList{"else", "elif", "elseif", "elsif", "empty", "plural", "when"}.contains(word))
            return "middle";
        return QString();
    }

    void blockFault(FaultKind kind, int start, int end)
    {
        // Taken from text, as work has only spaces here by now.
        fault(kind, start, end - start, text.mid(start, end - start), SpanStyle::Error);
    }

    // The construct from start to end, a block tag.
    void blockTag(const Construct &construct, int start, int end)
    {
        // For "{%- if x -%}", 12 characters from 0, this takes 8 from offset 2, "- if x -". The
        // two control characters are then removed, one at each end, leaving " if x ".
        QString contents = text.mid(start + construct.open.size(),
                                    end - construct.close.size() - start - construct.open.size());
        const QString controls = QStringLiteral("-+~");
        if (!contents.isEmpty() && controls.contains(contents.at(0)))
            contents.remove(0, 1);
        if (!contents.isEmpty() && controls.contains(contents.at(contents.size() - 1)))
            contents.chop(1);
        const QString event = blockEventOf(contents);
        if (event.startsWith("open ")) {
            openBlocks.append({start, end, event.mid(5)});
            return;
        }
        // A dividing tag such as else ends here: it leaves the open blocks as they are and is not
        // checked against them.
        if (!event.startsWith("close "))
            return;
        const QString name = event.mid(6);
        // An empty name keeps the innermost block, or -1 if none is open. Otherwise the loop goes
        // outwards to a block of that name.
        int found = openBlocks.size() - 1;
        while (!name.isEmpty() && found >= 0 && openBlocks.at(found).name != name)
            --found;
        if (found < 0) {
            blockFault(FaultKind::StrayTemplateEnd, start, end);
            return;
        }
        // Blocks inside the one being closed missed their own end: in "{% if a %}{% for x in y
        // %}{% endif %}" the for is reported, and the if is closed normally.
        while (openBlocks.size() - 1 > found) {
            const Opening inner = openBlocks.takeLast();
            blockFault(FaultKind::UnclosedTemplateBlock, inner.start, inner.end);
        }
        openBlocks.removeLast();
    }

    void finishBlocks()
    {
        while (!templateStopped && !openBlocks.isEmpty()) {
            const Opening inner = openBlocks.takeLast();
            blockFault(FaultKind::UnclosedTemplateBlock, inner.start, inner.end);
        }
    }

    // After a statement from open to end: a raw block's contents stay text,
    // a comment block is blanked whole. Returns where the pass goes on.
    int afterStatement(int open, int end, int to)
    {
        for (const QString word : {"raw", "verbatim", "comment"}) {
            // end is just past the statement's "%}", so end - 2 is where that marker starts.
            if (!statementIs(open, end - 2, word))
                continue;
            for (int at = indexBefore("{%", end, to); at >= 0;) {
                const int close = indexBefore("%}", at + 2, to);
                if (close < 0)
                    break;
                if (statementIs(at, close, QStringLiteral("end") + word)) {
                    // A comment goes from its opening statement on. For raw and verbatim only the
                    // end statement is hidden, because the markup between is still to be checked.
                    blankWithSpaces(word == "comment" ? open : at, close + 2);
                    return close + 2;
                }
                at = indexBefore("{%", close + 2, to);
            }
            if (word == "comment") {
                // The fault of an unclosed comment covers the rest of the text, which is blanked
                // too. For raw it covers just the opening statement, and the contents stay to be
                // read as markup.
                templateFault(open, to - open, text.mid(open, end - open));
                blankWithSpaces(open, to);
            } else {
                templateFault(open, end - open, text.mid(open, end - open));
            }
            // Returning to ends templatePass, so no later construct is read.
            return to;
        }
        return end;
    }

    int afterRawBlock(int open, int end, int to)
    {
        // Any "{{{{/" ends the block; the name after it is not compared.
        const int at = indexBefore("{{{{/", end, to);
        const int close = at < 0 ? -1 : indexBefore("}}}}", at + 5, to);
        if (close < 0) {
            templateFault(open, end - open, text.mid(open, end - open));
            return to;
        }
        // Only the end tag is hidden, so markup within the raw block is still checked.
        blankWithSpaces(at, close + 4);
        return close + 4;
    }

    void templatePass(const QVector<Construct> &constructs, int from, int to)
    {
        for (int at = from; at < to;) {
            const Construct *found = nullptr;
            for (const Construct &construct : constructs) {
                if (!found && isAt(construct.open, at, to))
                    found = &construct;
            }
            if (!found) {
                ++at;
                continue;
            }
            const int end = constructEnd(*found, at + found->open.size(), to);
            if (end < 0) {
                // A construct without its end takes all up to to: the fault covers it and the pass
                // stops.
                templateFault(at, to - at, found->open);
                blankWithSpaces(at, to);
                return;
            }
            // Blanked before the calls below, which is why they read the construct's words from
            // text.
            blankWithSpaces(at, end);
            if (found->blockTag)
                blockTag(*found, at, end);
            if (found->role == Role::Statement)
                at = afterStatement(at, end, to);
            else if (found->role == Role::RawBlock)
                at = afterRawBlock(at, end, to);
            else
                at = end;
        }
    }

    // "<template" or "</template" in any ASCII letter case at `at`, then
    // white space, '/' or '>'.
    bool isTemplateTagAt(int at, bool closing) const
    {
        // There must be one more character after the name, so a "<template" that ends the text
        // does not count.
        const QString name = closing ? QStringLiteral("</template") : QStringLiteral("<template");
        return at + name.size() < text.size() && asciiLower(text.mid(at, name.size())) == name &&
               endsName(text.at(at + name.size()));
    }

    // A Vue component: the contents of the first "<template" at a line's
    // start, up to its "</template", nested template elements counted.
    void vueBlocks(const QVector<Construct> &constructs)
    {
        // Both start at the end of the text: without a template block the whole text is blanked,
        // and nothing in it is checked.
        int start = text.size();
        int end = text.size();
        for (int at = 0; at < text.size(); ++at) {
            if (text.at(at) != QLatin1Char('<') ||
                (at > 0 && text.at(at - 1) != QLatin1Char('\n')) || !isTemplateTagAt(at, false))
                continue;
            const int gt = text.indexOf(QLatin1Char('>'), at);
            start = gt < 0 ? text.size() : gt + 1;
            // The outer tag counts as 1. In "<template><template></template></template>" the depth
            // goes to 2, back to 1, and reaches 0 at the last closing tag, where the contents end.
            int depth = 1;
            for (int inner = start; inner < text.size(); ++inner) {
                if (text.at(inner) != QLatin1Char('<'))
                    continue;
                if (isTemplateTagAt(inner, false))
                    ++depth;
                else if (isTemplateTagAt(inner, true) && --depth == 0) {
                    end = inner;
                    break;
                }
            }
            break;
        }
        blankWithSpaces(0, start);
        // Limited to the contents, so a construct left open inside does not reach beyond
        // "</template". Script and style blocks around it are blanked and do not reach the later
        // passes.
        templatePass(constructs, start, end);
        blankWithSpaces(end, text.size());
    }

    void templateSyntaxPass()
    {
        const QVector<Construct> constructs = constructsOf(options.templateLanguage);
        if (constructs.isEmpty())
            return;
        if (options.templateLanguage == TemplateLanguage::Vue)
            vueBlocks(constructs);
        else
            templatePass(constructs, 0, text.size());
        // After all constructs were read, since an end tag may come at the very end of the text.
        finishBlocks();
    }

    bool components() const { return options.templateLanguage == TemplateLanguage::Vue; }

    // With openToTheEnd (PHP's instructions), the end of the text closes a
    // construct without its closing marker.
    void delimitedPass(const QString &open, const QString &close, SpanStyle style, FaultKind kind,
                       bool openToTheEnd = false)
    {
        int s = work.indexOf(open, 0);
        // The closing marker is searched from the opening one, not from behind it, so the two may
        // overlap: "<!-->" is a complete comment, with "-->" found at offset 2.
        int e = s >= 0 ? work.indexOf(close, s) : -1;
        while (s >= 0) {
            if (e < 0 && openToTheEnd) {
                blank(s, work.size() - s);
                result.appendedSpans.append({style, s, int(work.size()) - s, -1});
                return;
            }
            if (e < 0) {
                // Everything from the opening marker to the end is taken as its contents and
                // blanked, so no later pass finds a tag there.
                result.faults.append({kind, s, int(work.size()) - s, open, {}, {}});
                result.appendedSpans.append(
                    {SpanStyle::Error, s, int(work.size()) - s, int(result.faults.size()) - 1});
                blank(s, work.size() - s);
                return;
            }
            e += close.size();
            blank(s, e - s);
            // A fault index of -1 says that the span belongs to no fault.
            result.appendedSpans.append({style, s, e - s, -1});
            s = work.indexOf(open, e);
            e = s >= 0 ? work.indexOf(close, s) : -1;
        }
    }

    // The tag after its name, read as HTML's tokenizer reads it: where it ends
    // and whether "/>" ends it; false when the text ends first.
    bool readAttributes(int at, int *end, bool *selfClosing) const
    {
        enum State {
            BeforeName,
            Name,
            AfterName,
            BeforeValue,
            DoubleQuoted,
            SingleQuoted,
            Unquoted,
            AfterQuoted,
            SelfClosing
        };
        State state;
        // The character that ended the name, so it is white space, '/' or '>' and settles the
        // first state.
        const QChar first = work.at(at);
        if (first == QLatin1Char('>')) {
            *end = at;
            *selfClosing = false;
            return true;
        }
        state = first == QLatin1Char('/') ? SelfClosing : BeforeName;
        for (int i = at + 1; i < work.size(); ++i) {
            const QChar c = work.at(i);
            const bool ws = isWhiteSpace(c);
            switch (state) {
            case BeforeName:
                if (ws)
                    break;
                if (c == QLatin1Char('/') || c == QLatin1Char('>')) {
                    // Stepping back makes the loop read the same character again in the new state;
                    // the other places that step back do so for the same reason.
                    --i;
                    state = AfterName;
                    break;
                }
                // Any other character starts a name, even '=', so in "<a =x>" the attribute is
                // called "=x".
                state = Name;
                break;
            case Name:
                if (ws || c == QLatin1Char('/') || c == QLatin1Char('>')) {
                    --i;
                    state = AfterName;
                } else if (c == QLatin1Char('=')) {
                    state = BeforeValue;
                }
                break;
            case AfterName:
                if (ws)
                    break;
                if (c == QLatin1Char('/'))
                    state = SelfClosing;
                else if (c == QLatin1Char('='))
                    state = BeforeValue;
                else if (c == QLatin1Char('>')) {
                    *end = i;
                    *selfClosing = false;
                    return true;
                } else
                    state = Name;
                break;
            case BeforeValue:
                if (ws)
                    break;
                if (c == QLatin1Char('"'))
                    state = DoubleQuoted;
                else if (c == QLatin1Char('\''))
                    state = SingleQuoted;
                else if (c == QLatin1Char('>')) {
                    *end = i;
                    *selfClosing = false;
                    return true;
                } else
                    state = Unquoted;
                break;
            // A '>' between quotes does not end the tag: "<a title="x>y">" ends at its second one.
            case DoubleQuoted:
                if (c == QLatin1Char('"'))
                    state = AfterQuoted;
                break;
            case SingleQuoted:
                if (c == QLatin1Char('\''))
                    state = AfterQuoted;
                break;
            // A '/' belongs to an unquoted value, so "<a href=x/>" is not self-closing.
            case Unquoted:
                if (ws)
                    state = BeforeName;
                else if (c == QLatin1Char('>')) {
                    *end = i;
                    *selfClosing = false;
                    return true;
                }
                break;
            case AfterQuoted:
                if (ws)
                    state = BeforeName;
                else if (c == QLatin1Char('/'))
                    state = SelfClosing;
                else if (c == QLatin1Char('>')) {
                    *end = i;
                    *selfClosing = false;
                    return true;
                } else {
                    // No white space between two attributes: the character is read again as the
                    // start of the next name.
                    --i;
                    state = BeforeName;
                }
                break;
            case SelfClosing:
                if (c == QLatin1Char('>')) {
                    *end = i;
                    *selfClosing = true;
                    return true;
                }
                // A '/' that no '>' follows is passed over like white space.
                --i;
                state = BeforeName;
                break;
            }
        }
        // The text ended inside the tag, possibly in an open quote. *end and *selfClosing were not
        // written.
        return false;
    }

    // Reads what starts with the '<' at m.
    TagRead readTag(int m) const
    {
        TagRead read;
        const int size = work.size();
        if (m + 1 >= size) {
            read.resume = m + 1;
            return read;
        }
        const QChar c = work.at(m + 1);
        if (c == QLatin1Char('/')) {
            if (m + 2 >= size) {
                read.resume = size;
                return read;
            }
            const QChar c2 = work.at(m + 2);
            // HTML drops "</>" altogether, so the walk goes on behind it.
            if (c2 == QLatin1Char('>')) {
                read.kind = TagRead::Ignored;
                read.resume = m + 3;
                return read;
            }
            if (!isAsciiLetter(c2)) {
                // After "</" and something other than a letter, HTML skips up to the next '>' as a
                // comment. Without one, resume is 0 and has no use, as callers stop at
                // Unterminated.
                const int g = work.indexOf(QLatin1Char('>'), m + 2);
                read.kind = g < 0 ? TagRead::Unterminated : TagRead::Ignored;
                read.resume = g + 1;
                return read;
            }
            read.closing = true;
            read.nameStart = m + 2;
        } else if (isAsciiLetter(c) || c == QLatin1Char('!') || c == QLatin1Char('?')) {
            // The '!' or '?' is part of the name: "<!doctype html>" has the name "!doctype".
            read.nameStart = m + 1;
        } else {
            // A '<' before anything else, as in "a < b", is text, and reading goes on with the
            // next character.
            read.resume = m + 1;
            return read;
        }
        read.kind = TagRead::Tag;
        int e = read.nameStart;
        while (e < size && !endsName(work.at(e)))
            ++e;
        read.nameEnd = e;
        if (e == size) {
            read.kind = TagRead::Unterminated;
            return read;
        }
        if (!readAttributes(e, &read.end, &read.selfClosing)) {
            // The attributes ran to the end of the text, usually over a quote that is not closed.
            // The first '>' after the name is then taken as the tag's end, so that the rest can
            // still be checked, and noEnd marks the guess.
            const int g = work.indexOf(QLatin1Char('>'), e);
            if (g < 0) {
                read.kind = TagRead::Unterminated;
                return read;
            }
            read.noEnd = true;
            read.end = g;
            read.selfClosing = false;
        }
        return read;
    }

    bool isDeclaration(const TagRead &read) const
    {
        return !read.closing && !isAsciiLetter(work.at(read.nameStart));
    }

    // The first "</name" in any ASCII letter case at or after from, followed
    // by white space, '/' or '>'; or -1.
    int rawTextClosingTag(const QString &name, int from) const
    {
        const QString wanted = QStringLiteral("</") + name;
        // Needs a character after the name, and endsName tests it: "</scripts>" does not close a
        // script. name has to come in lower case.
        for (int i = from; i + wanted.size() < work.size(); ++i) {
            if (asciiLower(work.mid(i, wanted.size())) == wanted &&
                endsName(work.at(i + wanted.size())))
                return i;
        }
        return -1;
    }

    void rawTextPass()
    {
        const QStringList &names = xml ? xmlRawText : htmlRawText;
        int p = 0;
        for (;;) {
            const int m = work.indexOf(QLatin1Char('<'), p);
            if (m < 0)
                return;
            const TagRead read = readTag(m);
            if (read.kind == TagRead::Unterminated)
                return;
            if (read.kind != TagRead::Tag) {
                p = read.resume;
                continue;
            }
            p = read.end + 1;
            // With noEnd the tag's end is only assumed, so nothing after it is hidden as its
            // contents.
            if (read.closing || isDeclaration(read) || read.noEnd)
                continue;
            const QString name =
                asciiLower(work.mid(read.nameStart, read.nameEnd - read.nameStart));
            // A Vue component is no element of HTML.
            if (isComponent(work.mid(read.nameStart, read.nameEnd - read.nameStart)))
                continue;
            if (!xml && name == QLatin1String("plaintext")) {
                // Nothing ends plaintext, so all that follows is its contents.
                blank(p, work.size() - p);
                return;
            }
            if (!names.contains(name))
                continue;
            // Here "/>" really ends the element, so it has no contents. An HTML "<script/>" is
            // still open, and its contents are blanked.
            if (read.selfClosing && (xml || components() || name == QLatin1String("svg") ||
                                     name == QLatin1String("math")))
                continue;
            const int c = rawTextClosingTag(name, p);
            // Without a closing tag nothing is blanked, and what follows is read as tags. With
            // one, reading goes on at that tag, which stays for the walk to pair.
            if (c >= 0) {
                blank(p, c - p);
                rawTextClosedAt.append(m);
                p = c;
            }
        }
    }

    bool hasTextBetween(int from, int to) const
    {
        for (int i = from; i < to; ++i) {
            if (blankedMask.at(i) || isWhiteSpace(work.at(i)))
                continue;
            // A byte order mark counts as nothing at the very start only; anywhere else it is
            // text.
            if (i == 0 && work.at(i) == QChar(0xFEFF))
                continue;
            return true;
        }
        return false;
    }

    // A capital first letter, in a Vue template.
    bool isComponent(const QString &name) const
    {
        // Tested on the name as written, as lower casing would lose the capital.
        return components() && !name.isEmpty() && name.at(0) >= QLatin1Char('A') &&
               name.at(0) <= QLatin1Char('Z');
    }

    // A component, or one of Vue's own components.
    bool isVueComponent(const QString &name) const
    {
        const QStringList builtIn = {"component", "transition", "teleport", "suspense"};
        return isComponent(name) || builtIn.contains(name);
    }

    static bool isCustomName(const QString &name)
    {
        // The letter first keeps out declarations such as "!a-b".
        return !name.isEmpty() && isAsciiLetter(name.at(0)) && name.contains(QLatin1Char('-'));
    }

    Token tokenOf(int m, const TagRead &read) const
    {
        Token token;
        const QString name = work.mid(read.nameStart, read.nameEnd - read.nameStart);
        token.closing = read.closing;
        token.name = xml ? name : asciiLower(name);
        // A Vue component is in neither list and no element of HTML, and
        // pairs in exact case.
        const bool component = isComponent(name);
        if (component)
            token.name = QStringLiteral("component ") + name;
        token.tag =
            (read.closing ? QStringLiteral("</") : QStringLiteral("<")) + name + QLatin1Char('>');
        token.start = m;
        token.length = token.tag.size();
        // The lists hold whole tags such as "<br>", so a closing tag is single only if it is
        // listed with its slash. Case is ignored here in XML too.
        token.single = !component && singleTags->contains(token.tag, Qt::CaseInsensitive);
        token.listedDouble =
            !component && !read.closing && doubleTags->contains(token.tag, Qt::CaseInsensitive);
        token.custom = isCustomName(name) || (components() && isVueComponent(name));
        token.declaration = isDeclaration(read);
        token.selfClosing = read.selfClosing;
        token.rawTextClosed = rawTextClosedAt.contains(m);
        return token;
    }

    void walk()
    {
        Tree tree(xml, options.allowOmittedEndTags, result);
        int p = 0;
        // Kept apart from p, because a tag that is left out moves p on but still has to count as
        // text.
        int textFrom = 0;
        for (;;) {
            const int m = work.indexOf(QLatin1Char('<'), p);
            const int textTo = m < 0 ? work.size() : m;
            // Text is reported before the tag after it, as it may open the body or end the head
            // that the tag then meets.
            if (hasTextBetween(textFrom, textTo))
                tree.text();
            if (m < 0)
                break;
            const TagRead read = readTag(m);
            if (read.kind == TagRead::Unterminated) {
                // Nothing after this can be read as a tag, so the fault runs to the end of the
                // text. The open elements are still ended below.
                tree.fault(FaultKind::UnterminatedTag, m, work.size() - m, QStringLiteral("<"));
                break;
            }
            if (read.kind == TagRead::Bare || read.kind == TagRead::Ignored) {
                // A bare '<' is text itself and can open the body. An ignored one is dropped by
                // HTML and changes nothing in the tree, though both get the same fault.
                if (read.kind == TagRead::Bare)
                    tree.text();
                tree.fault(FaultKind::BareLessThan, m, 1, QStringLiteral("<"));
                p = read.resume;
                textFrom = read.kind == TagRead::Bare ? m + 1 : read.resume;
                continue;
            }
            // The unclosed quote is reported over the rest of the text, and the tag is still
            // handled with the end that readTag assumed.
            if (read.noEnd)
                tree.fault(FaultKind::UnterminatedTag, m, work.size() - m, QStringLiteral("<"));
            p = read.end + 1;
            // In Vue a tag that ends in "/>" ends itself: left out, as text.
            if (components() && !read.closing && read.selfClosing)
                continue;
            // Not reached for a tag left out above, so the next hasTextBetween covers that tag's
            // characters and finds text.
            textFrom = p;
            const Token token = tokenOf(m, read);
            if (token.closing) {
                // The element stays open, but the raw text before this tag is over; without the
                // reset the next end tag would pop the wrong element.
                if (token.single)
                    tree.skipEndTag();
                else
                    tree.endTag(token);
                continue;
            }
            // Reported before the tree sees the tag, so it precedes the faults of elements the tag
            // ends. A declaration is tested as well: "<!DOCTYPE html>" needs "<!doctype>" in one
            // of the lists.
            if (!token.single && !token.listedDouble && !token.custom)
                tree.fault(FaultKind::UnknownTag, m, token.length, token.tag);
            // A declaration opens nothing and leaves the insertion mode as it was.
            if (!token.declaration)
                tree.startTag(token);
        }
        // Also reached after an unterminated tag, so elements open at that point are reported.
        tree.finish();
    }

    // XML's exact case: an .xhtml file, or a text that starts with "<?xml".
    static bool startsAsXml(const QString &text)
    {
        int i = 0;
        while (i < text.size() && (isWhiteSpace(text.at(i)) || text.at(i) == QChar(0xFEFF)))
            ++i;
        return text.mid(i, 5) == QLatin1String("<?xml");
    }
};

} // namespace

// singleTags and doubleTags are only pointed to by the Run, which does not outlive the call. An
// empty text goes through all passes and gives no fault, as there is nothing in it to find.
CheckResult referenceCheck(const QString &text, const QStringList &singleTags,
                           const QStringList &doubleTags, const MarkupCheckOptions &options)
{
    Run run;
    run.text = text;
    run.work = text;
    run.blankedMask = QVector<bool>(text.size(), false);
    run.singleTags = &singleTags;
    run.doubleTags = &doubleTags;
    run.options = options;
    // Decided on the text as given, since the instruction pass blanks "<?xml" in the working copy.
    run.xml = options.xml || Run::startsAsXml(text);
    // First, because a template construct may hold a '<' or even "<!--" that is no markup.
    run.templateSyntaxPass();
    // Before the instructions, so that a "<?" inside a comment does not start one.
    run.delimitedPass(QStringLiteral("<!--"), QStringLiteral("-->"), SpanStyle::Comment,
                      FaultKind::UnclosedComment);
    run.delimitedPass(QStringLiteral("<?"), QStringLiteral("?>"), SpanStyle::Instruction,
                      FaultKind::UnclosedInstruction,
                      options.templateLanguage == TemplateLanguage::Php);
    // After the passes above, so a "<script>" in a comment hides nothing, and before the walk,
    // which needs to know whose contents were blanked.
    run.rawTextPass();
    run.walk();
    return run.result;
}
