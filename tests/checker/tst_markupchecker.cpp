/*
 * Runs a markup checker over short texts and compares what it finds, written out as text lines,
 * with expected lines kept in data tables. Qt Test calls a function ending in _data to fill a
 * table, then calls the slot of the same name once for each row, and that slot fetches the columns
 * by name. Many slots hand over to one shared helper, while those with options, their own tag
 * lists, or spans instead of faults have their own bodies. A fault line gives kind, offset+length
 * and tag, and may add "of" with the opening tag concerned and "by" with the tag that ended it,
 * both with their offsets. The last slots leave the tables aside and look at marks, at the
 * caller's string and at concurrent use of one checker.
 */
#include "builtintags.h"
#include "markupchecker.h"
#include "resultlines.h"

#include <QtTest>

#include <thread>

// The check's results on the cases that pin its behaviour down: faults with
// their kinds, offsets, lengths and tags in the order found, and the spans in
// the order they are applied. Lists are the built-in ones unless a row says.

class MarkupCheckerTest : public QObject
{
    Q_OBJECT

private:
    // Kept out of the slots section because Qt Test runs private slots as tests. It still reads
    // the running row, since QFETCH looks columns up in the current test's data. A failed QCOMPARE
    // returns from this helper and not from the slot that called it, so a slot must do nothing
    // after the call that relies on success.
    static void checkRowWithBuiltinLists();

private slots:
    // The _data suffix is what ties a table to its test. Rename both together, or the slot runs
    // without a table and its QFETCH calls find no data.
    void shouldReportFaultsInOrderOfDetection_data();
    void shouldReportFaultsInOrderOfDetection();
    void shouldEndNamesAtWhiteSpace_data();
    void shouldEndNamesAtWhiteSpace() { checkRowWithBuiltinLists(); }
    void shouldDropSelfClosingSlash_data();
    void shouldDropSelfClosingSlash() { checkRowWithBuiltinLists(); }
    void shouldSkipRawTextOfClosedElements_data();
    void shouldSkipRawTextOfClosedElements() { checkRowWithBuiltinLists(); }
    void shouldPairCustomElements_data();
    void shouldPairCustomElements() { checkRowWithBuiltinLists(); }
    void shouldPairUnknownTagsThatAreClosed_data();
    void shouldPairUnknownTagsThatAreClosed() { checkRowWithBuiltinLists(); }
    void shouldReadQuotedValuesAsHtmlDoes_data();
    void shouldReadQuotedValuesAsHtmlDoes() { checkRowWithBuiltinLists(); }
    void shouldKnowEveryBuiltinElement_data();
    void shouldKnowEveryBuiltinElement() { checkRowWithBuiltinLists(); }
    void shouldLeaveOutOmittedEndTagsWhenAllowed_data();
    void shouldLeaveOutOmittedEndTagsWhenAllowed();
    void shouldEndElementsWhereHtmlEndsThem_data();
    void shouldEndElementsWhereHtmlEndsThem() { checkRowWithBuiltinLists(); }
    void shouldPairTagsInAnyAsciiLetterCase_data();
    void shouldPairTagsInAnyAsciiLetterCase() { checkRowWithBuiltinLists(); }
    void shouldReadXmlAsXml_data();
    void shouldReadXmlAsXml();
    void shouldReadLessThanBeforeNoTagAsText_data();
    void shouldReadLessThanBeforeNoTagAsText() { checkRowWithBuiltinLists(); }
    void shouldSkipTextOnlyElements_data();
    void shouldSkipTextOnlyElements() { checkRowWithBuiltinLists(); }
    void shouldMarkEachFaultOverItsOwnSpan();
    void shouldApplySpansInPassOrder_data();
    void shouldApplySpansInPassOrder();
    void shouldLookUpListsIgnoringCaseAsQtDoes_data();
    void shouldLookUpListsIgnoringCaseAsQtDoes();
    void shouldLeaveCallersTextUntouched();
    void shouldGiveSameResultsFromManyThreadsAtOnce();
};

void MarkupCheckerTest::shouldReportFaultsInOrderOfDetection_data()
{
    // Columns have to be added before the first row, and their names and types must match the
    // QFETCH calls in the slot. Values are then streamed into a row in this same order.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("faults");

    QTest::newRow("empty text") << "" << QStringList();
    QTest::newRow("well formed page") << "<html><body><p>x</p></body></html>" << QStringList();
    QTest::newRow("nested pairs of one tag") << "<div><div></div></div>" << QStringList();
    QTest::newRow("comment hides its tags") << "<!-- a <b> -->" << QStringList();
    // The fault takes in everything from the opening marker to the end of the text, 21 units. The
    // p tag inside is swallowed too, which is why no second fault appears for it.
    QTest::newRow("unclosed comment to the end")
        << "<!-- never closed <p>" << QStringList{"unclosed-comment 0+21 <!--"};
    QTest::newRow("closing marker before any comment") << "--> x <!-- y -->" << QStringList();
    QTest::newRow("xml declaration") << "<?xml version=\"1.0\"?>" << QStringList();
    // Shows that the order is not by offset. The instruction pass comes first and reports 3+11, up
    // to the end at 14; this swallows the closing tag at 10, so the matcher later finds the p at 0
    // still open.
    QTest::newRow("unclosed instruction to the end")
        << "<p><?php x</p>"
        << QStringList{"unclosed-instruction 3+11 <?", "omitted-end-tag 0+3 <p>"};
    // The two dashes serve both markers: the opening one takes units 0 to 3, the closing one units
    // 2 to 4. A search for the end that started only after the opening marker would report an
    // unclosed comment here. The next row does the same with the question mark of an instruction.
    QTest::newRow("comment marker overlapping its opening") << "<!-->" << QStringList();
    QTest::newRow("instruction marker overlapping its opening") << "<?>" << QStringList();
    QTest::newRow("comment of three dashes") << "<!--->" << QStringList();
    QTest::newRow("unclosed comment after a closed one")
        << "<!-- a --> <!-- b" << QStringList{"unclosed-comment 11+6 <!--"};
    // Comments are blanked before instructions are looked for, so the opening marker inside is
    // gone and the leftover closing marker is plain text. The next row is the reverse: the only
    // closing marker lies in the comment at 3, so the instruction runs unclosed over all 14 units.
    QTest::newRow("comment swallows an instruction opening") << "<!-- <? -->?>" << QStringList();
    QTest::newRow("comment blanks the instruction's closing marker")
        << "<? <!-- ?> -->" << QStringList{"unclosed-instruction 0+14 <?"};
    QTest::newRow("single tag with a space before the slash") << "<br />" << QStringList();
    QTest::newRow("single tag with a slash and no space") << "<br/>" << QStringList();
    QTest::newRow("doctype cut at its space") << "<!DOCTYPE html>" << QStringList();
    QTest::newRow("lone '<' as the last character is text")
        << "a <" << QStringList{"bare-less-than 2+1 <"};
    QTest::newRow("'<' before a blank is text") << "a < b" << QStringList{"bare-less-than 2+1 <"};
    // With no '>' anywhere after it, the tag started at 4 takes the rest of the 11 units, giving
    // 4+7.
    QTest::newRow("'<' with a letter and no '>' after it")
        << "if a<b then" << QStringList{"unterminated-tag 4+7 <"};
    QTest::newRow("'<' as the last unit inside an element")
        << "<p><" << QStringList{"bare-less-than 3+1 <", "omitted-end-tag 0+3 <p>"};
    QTest::newRow("upper-case tag closed in upper case") << "<A HREF=\"x\">y</A>" << QStringList();
    QTest::newRow("upper-case tag closed in lower case") << "<A HREF=\"x\">y</a>" << QStringList();
    QTest::newRow("less-than sign in text is text")
        << "<b>1 < 2</b>" << QStringList{"bare-less-than 5+1 <"};
    QTest::newRow("tab after the tag name cuts the attributes")
        << "<p\tclass=\"x\">t</p>" << QStringList();
    QTest::newRow("line break after the tag name") << "<p\n>t</p>" << QStringList();
    QTest::newRow("'>' inside an attribute value ends the tag")
        << "<a title=\"x>y\">z</a>" << QStringList();
    // The p opens at 5 and the closing div at 12 ends it, hence "by" with offset 12. The kind is
    // the omitted one because HTML lets the end tag of p be left out; a span in its place would be
    // an unclosed element.
    QTest::newRow("element ended by the closing tag of the one around it")
        << "<div><p>text</div>" << QStringList{"omitted-end-tag 5+3 <p> by </div>@12"};
    QTest::newRow("stray closing tag") << "</p>" << QStringList{"stray-closing-tag 0+4 </p>"};
    QTest::newRow("closing tag in another case") << "<div></DIV>" << QStringList();
    QTest::newRow("tag in neither list") << "<foo>" << QStringList{"unknown-tag 0+5 <foo>"};
    // The built-in single list covers the opening br, not its closing form, so the latter reaches
    // the matcher and has nothing to close. A list that does hold the closing form is tried in
    // shouldLookUpListsIgnoringCaseAsQtDoes.
    QTest::newRow("closing tag of a single tag")
        << "<br></br>" << QStringList{"stray-closing-tag 4+5 </br>"};
    // Closing b at 6 ends the i at 3 first, then b itself. When the closing i comes at 10 its
    // element is gone, so the stray fault names both the i it belonged to and the tag that ended
    // it.
    QTest::newRow("crossed elements")
        << "<b><i></b></i>"
        << QStringList{"unclosed-element 3+3 <i> by </b>@6",
                       "stray-closing-tag 10+4 </i> of <i>@3 by </b>@6"};
    QTest::newRow("element whose end tag may be left out, as the last tag")
        << "x<p>" << QStringList{"omitted-end-tag 1+3 <p>"};
    QTest::newRow("element whose end tag must come, as the last tag")
        << "x<div>" << QStringList{"unclosed-element 1+5 <div>"};
    // The length counts the name with both angle brackets, here 5 for div, whatever attributes
    // follow. In this text those 5 units are the bracket, the name and the space after it.
    QTest::newRow("mark covers the tag without its attributes")
        << "<div class=\"x\">text" << QStringList{"unclosed-element 0+5 <div>"};
    // One closing tag can yield several faults. The open elements are span at 5 and b at 11, and
    // they are reported from the inside out, so the larger offset comes first.
    QTest::newRow("outer closing tag ends the inner ones innermost first")
        << "<div><span><b>x</div>"
        << QStringList{"unclosed-element 11+3 <b> by </div>@15",
                       "unclosed-element 5+6 <span> by </div>@15"};
    QTest::newRow("each paragraph ends at the next")
        << "<p>one<p>two<p>three"
        << QStringList{"omitted-end-tag 0+3 <p> by <p>@6", "omitted-end-tag 6+3 <p> by <p>@12",
                       "omitted-end-tag 12+3 <p>"};
    QTest::newRow("closing tag of an element already ended")
        << "<div><span><b>x</div></span>"
        << QStringList{"unclosed-element 11+3 <b> by </div>@15",
                       "unclosed-element 5+6 <span> by </div>@15",
                       "stray-closing-tag 21+7 </span> of <span>@5 by </div>@15"};
    QTest::newRow("empty tags") << "<></>"
                                << QStringList{"bare-less-than 0+1 <", "bare-less-than 2+1 <"};
    // The four UTF-8 bytes are one character outside the basic plane, which QString holds as two
    // UTF-16 units. The div therefore starts at 2, not at 1 or 4.
    QTest::newRow("offsets count code units after an emoji")
        << "\xF0\x9F\x98\x80<div>" << QStringList{"unclosed-element 2+5 <div>"};
    // A less-than sign does not end a name, so everything up to the '>' is one name and one
    // unknown tag. No b is opened, and none is reported as unclosed.
    QTest::newRow("'<' inside a tag's name") << "<a<b>x" << QStringList{"unknown-tag 0+5 <a<b>"};
    // Since the first sign is only text, no p is opened, and the closing tag at 5 has nothing to
    // pair with. One slip in the text thus gives two faults.
    QTest::newRow("space right after '<'")
        << "< p>x</p>" << QStringList{"bare-less-than 0+1 <", "stray-closing-tag 5+4 </p>"};
    QTest::newRow("single tag blanked before matching")
        << "<p><br><img src=x></p>" << QStringList();
}

void MarkupCheckerTest::shouldReportFaultsInOrderOfDetection()
{
    QFETCH(QString, text);
    QFETCH(QStringList, faults);
    const CheckResult result = checkMarkup(text, builtinSingleTags(), builtinDoubleTags());
    // QCOMPARE expects the actual value first and the expected one second; its failure message
    // labels them in that order.
    QCOMPARE(faultLines(result), faults);
}

void MarkupCheckerTest::checkRowWithBuiltinLists()
{
    QFETCH(QString, text);
    QFETCH(QStringList, faults);
    const CheckResult result = checkMarkup(text, builtinSingleTags(), builtinDoubleTags());
    QCOMPARE(faultLines(result), faults);
}

void MarkupCheckerTest::shouldEndNamesAtWhiteSpace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("faults");

    QTest::newRow("tab before the attributes") << "<div\tclass=\"a\">x</div>" << QStringList();
    QTest::newRow("line break and indent before the attributes")
        << "<div\n  class=\"a\"\n  id=\"b\">x</div>" << QStringList();
    QTest::newRow("form feed and carriage return")
        << "<p\fa=1>x</p><p\r\nb=2>y</p>" << QStringList();
    QTest::newRow("line break in a closing tag") << "<b>x</b\n>" << QStringList();
    QTest::newRow("mark covers the name and the line break")
        << "<div\nclass=\"x\">text" << QStringList{"unclosed-element 0+5 <div>"};
    // HTML's white space is tab, line feed, form feed, carriage return and space. The no-break
    // space therefore stays in the name, which runs on to the '>' and makes an unknown tag of 11
    // units, and the closing p at 12 is left without a partner. A general Unicode space test would
    // break this row.
    QTest::newRow("no-break space is no white space")
        << "<p\u00a0class=x>t</p>"
        << QStringList{"unknown-tag 0+11 <p\u00a0class=x>", "stray-closing-tag 12+4 </p>"};
    QTest::newRow("white space right after '<'")
        << "<\tp>x</p>" << QStringList{"bare-less-than 0+1 <", "stray-closing-tag 5+4 </p>"};
}

void MarkupCheckerTest::shouldDropSelfClosingSlash_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("faults");

    QTest::newRow("single tags with a slash") << "<br/><hr/><br/ ><img src=x/>" << QStringList();
    // In HTML a slash does not close an element that needs an end tag, so the div stays open to
    // the end of the text. Its length is 5, as the slash is not part of the reported tag. The XML
    // rows in shouldReadXmlAsXml expect the opposite.
    QTest::newRow("slashed double tag still needs its closing tag")
        << "<div/>text" << QStringList{"unclosed-element 0+5 <div>"};
    QTest::newRow("slashed double tag closed") << "<div/>x</div>" << QStringList();
    QTest::newRow("slash after the name of a closing tag") << "<p>x</p/>" << QStringList();
    // The slash ends the name at "a" and what follows counts as an attribute. Were it part of the
    // name, this would be an unknown tag and the closing a would be stray.
    QTest::newRow("slash before more of the name") << "<a/b>x</a>" << QStringList();
    QTest::newRow("closing tag of nothing stays stray")
        << "<br/></br>" << QStringList{"stray-closing-tag 5+5 </br>"};
    QTest::newRow("'</' before no letter is no tag")
        << "<//>" << QStringList{"bare-less-than 0+1 <"};
}

void MarkupCheckerTest::shouldSkipRawTextOfClosedElements_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("faults");

    // Without the skipping, the sign before b would start a tag reaching to the '>' before d, and
    // its name "b" would open an element that nothing closes.
    QTest::newRow("comparisons in a script")
        << "<script>if (a<b && c>d) {}</script>" << QStringList();
    QTest::newRow("markup in script strings")
        << "<script type=\"text/javascript\">w(\"<p>x</div>\"); j = '<b>';</script>"
        << QStringList();
    QTest::newRow("style rules") << "<style>a<b, p > i {}</style>" << QStringList();
    QTest::newRow("icon of paths") << "<svg viewBox=\"0 0 8 8\"><path d=\"M0 0\"/><g><circle "
                                      "r=\"1\"/></g></svg>"
                                   << QStringList();
    QTest::newRow("formula") << "<p><math><mi>x</mi><mo><</mo></math></p>" << QStringList();
    // The search for the end of the contents has to ignore case and allow white space before the
    // '>'. If it missed this closing tag, the script would count as unclosed and its contents
    // would be checked as markup.
    QTest::newRow("closing tag in any case ends the contents and pairs")
        << "<script>a<b</SCRIPT >" << QStringList();
    QTest::newRow("upper-case element closed alike") << "<SCRIPT>a<b</SCRIPT >" << QStringList();
    // Contents are skipped only when a closing tag follows. None does, so the sign at 19 is read
    // as a tag start that runs 5 units to the end. The elements still open are reported after
    // that, script before body.
    QTest::newRow("unclosed script keeps its contents")
        << "<body><script>if (a<b) x"
        << QStringList{"unterminated-tag 19+5 <", "unclosed-element 6+8 <script>",
                       "omitted-end-tag 0+6 <body>"};
    QTest::newRow("script tag without its '>'")
        << "<script src=x" << QStringList{"unterminated-tag 0+13 <"};
    // The comment takes units 0 to 15 and hides the opening tag, so no raw text begins. The
    // closing style at 20 is stray, and b, open since 16, is reported once the text has ended.
    QTest::newRow("style inside a comment is no raw text")
        << "<!-- <style> --><b>x</style>"
        << QStringList{"stray-closing-tag 20+8 </style>", "unclosed-element 16+3 <b>"};
    // Quotes inside a script do not protect a closing tag. The contents end at 11, the quote at 20
    // is text, and the second closing tag at 21 has nothing left to close.
    QTest::newRow("contents end at the first closing tag")
        << "<script>a=\"</script>\"</script>" << QStringList{"stray-closing-tag 21+9 </script>"};
    QTest::newRow("longer name is no closing tag")
        << "<script>a</scripts></script>" << QStringList();
    // The first closing tag is blanked along with its comment, so the contents reach to the last
    // one and take in the b. Had they ended earlier, b would be unclosed and the final closing tag
    // stray.
    QTest::newRow("closing tag hidden in a comment")
        << "<style><!-- </style> --><b></style>" << QStringList();
    QTest::newRow("opening tag with a quoted '>'")
        << "<script data-x=\"a>b\">if (a<b) {}</script>" << QStringList();
    // The decision is made for each element separately. The script has no closing tag and its
    // contents are checked, but the style within them has one, so the sign between a and b raises
    // no fault.
    QTest::newRow("other raw text checked inside an unclosed one")
        << "<body><script>x<style>a<b</style>"
        << QStringList{"unclosed-element 6+8 <script>", "omitted-end-tag 0+6 <body>"};
    // The whole name must match: "svgs" begins like an element with skipped contents and is still
    // an ordinary unknown tag. Because it is closed at 10, it takes part in pairing and the b
    // inside it is reported.
    QTest::newRow("longer opening name is no raw text")
        << "<svgs>a<b></svgs>"
        << QStringList{"unknown-tag 0+6 <svgs>", "unclosed-element 7+3 <b> by </svgs>@10"};
}

void MarkupCheckerTest::shouldPairCustomElements_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("faults");

    QTest::newRow("closed custom element") << "<my-toolbar>x</my-toolbar>" << QStringList();
    // A name with a hyphen needs no entry in the lists; it is paired like a required-end element.
    // Left open, it is therefore unclosed and not unknown.
    QTest::newRow("custom element left open")
        << "<p>a</p><my-toolbar class=\"a\">" << QStringList{"unclosed-element 8+12 <my-toolbar>"};
    QTest::newRow("custom element closed by an outer element")
        << "<div><x-y></div>" << QStringList{"unclosed-element 5+5 <x-y> by </div>@10"};
    QTest::newRow("its closing tag in another case") << "<My-El></my-el>" << QStringList();
    QTest::newRow("hyphen first is no tag") << "<-a>" << QStringList{"bare-less-than 0+1 <"};
    // The hyphen may stand anywhere after the first letter, even last, for the name to count as
    // custom.
    QTest::newRow("hyphen last") << "<a->" << QStringList{"unclosed-element 0+4 <a->"};
    QTest::newRow("digit first is no tag") << "<1-a>" << QStringList{"bare-less-than 0+1 <"};
}

void MarkupCheckerTest::shouldPairUnknownTagsThatAreClosed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("faults");

    QTest::newRow("one fault for a closed unknown tag")
        << "<foo>x</foo>" << QStringList{"unknown-tag 0+5 <foo>"};
    // An unknown tag with a closing tag further on is opened like a known element, though it has
    // already been reported. That lets its closing tag at 8 find the b still open inside it.
    QTest::newRow("inner element reported when the unknown tag closes")
        << "<foo><b></foo>"
        << QStringList{"unknown-tag 0+5 <foo>", "unclosed-element 5+3 <b> by </foo>@8"};
    // The closing div at 10 ends foo, but foo gets no unclosed-element fault because it was
    // reported as unknown at 5. Its own closing tag at 16 is still stray, with the history in "of"
    // and "by".
    QTest::newRow("outer closing tag first: no second fault")
        << "<div><foo></div></foo>"
        << QStringList{"unknown-tag 5+5 <foo>",
                       "stray-closing-tag 16+6 </foo> of <foo>@5 by </div>@10"};
    QTest::newRow("closing tag in another case counts")
        << "<foo>x</FOO>" << QStringList{"unknown-tag 0+5 <foo>"};
    // With no closing tag ahead, foo is reported and not opened, so it is not reported a second
    // time at the end of the text.
    QTest::newRow("no closing tag later: as before")
        << "<foo><b>x</b>" << QStringList{"unknown-tag 0+5 <foo>"};
    QTest::newRow("closing tag before it does not count")
        << "</foo><foo>" << QStringList{"stray-closing-tag 0+6 </foo>", "unknown-tag 6+5 <foo>"};
    QTest::newRow("nested one of the same name")
        << "<foo><foo></foo>" << QStringList{"unknown-tag 0+5 <foo>", "unknown-tag 5+5 <foo>"};
    QTest::newRow("closing tag with attributes counts")
        << "<foo a=1>x</foo >" << QStringList{"unknown-tag 0+5 <foo>"};
    // The closing tag in the comment is blanked and the one at 21 lacks its '>', so neither
    // counts. The latter gives the unterminated tag of 5 units instead.
    QTest::newRow("closing tag in a comment does not count")
        << "<foo>x<!-- </foo> --></foo"
        << QStringList{"unknown-tag 0+5 <foo>", "unterminated-tag 21+5 <"};
    // The tag at 5 runs to the only '>' after it and so contains the closing tag. Its name stops
    // at the slash, leaving "a<", which with the two brackets makes the 4 units reported.
    QTest::newRow("closing tag inside another tag does not count")
        << "<foo><a</foo>" << QStringList{"unknown-tag 0+5 <foo>", "unknown-tag 5+4 <a<>"};
}

void MarkupCheckerTest::shouldReadQuotedValuesAsHtmlDoes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("faults");

    QTest::newRow("double quotes") << "<a onclick=\"return a>b\">x</a>" << QStringList();
    QTest::newRow("single quotes") << "<a title='x>y'>z</a>" << QStringList();
    QTest::newRow("white space around '='") << "<a title = \"x>y\">z</a>" << QStringList();
    QTest::newRow("several values") << "<a title=\"1>2\" alt='3>4' x=y>z</a>" << QStringList();
    QTest::newRow("'<' and '>' in a value")
        << "<a id=\"variable:CMAKE_<LANG>_LINK_LIBRARY\">x</a>" << QStringList();
    QTest::newRow("tags in a value") << "<a title=\"<b>x</b>\">y</a>" << QStringList();
    // The quote opened at 9 has no partner. The fault covers all 21 units, but the tag is taken to
    // end at the '>' at 11, so the closing a still pairs and the b at 17 is still checked. Giving
    // up at the quote would lose the faults after it.
    QTest::newRow("quote that never closes: reported, the tag ends at its first '>'")
        << "<a title=\"x>y</a><b>z"
        << QStringList{"unterminated-tag 0+21 <", "unclosed-element 17+3 <b>"};
    // The fault starts at the tag with the open quote, at 18, and leaves the pair before it alone.
    // The b still opens at its first '>', so the closing b and the i pair that follow cause no
    // faults.
    QTest::newRow("a later value that never closes loses nothing before it")
        << "<a title=\"1\">x</a><b title=\"never>y</b><i>z</i>"
        << QStringList{"unterminated-tag 18+29 <"};
    // The quotes close here, yet no '>' comes after them. The quoted one then serves as the tag's
    // end, so p is opened and reported as well. In the last row of this table there is no '>' at
    // all, and nothing is opened.
    QTest::newRow("quoted '>' with no end after it")
        << "<p title=\"a>b\"" << QStringList{"unterminated-tag 0+14 <", "omitted-end-tag 0+3 <p>"};
    QTest::newRow("quote not after '=' is part of a name") << "<b \"x>y\">z</b>" << QStringList();
    QTest::newRow("slash at the end of an unquoted value") << "<a x=y/>z</a>" << QStringList();
    QTest::newRow("single tag with a quoted '>'") << "<img alt=\"a>b\"><p>x</p>" << QStringList();
    QTest::newRow("unterminated quoted tag")
        << "<a title=\"x" << QStringList{"unterminated-tag 0+11 <"};
}

void MarkupCheckerTest::shouldKnowEveryBuiltinElement_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("faults");

    QTest::newRow("elements added to the double tags")
        << "<hgroup><h1>t</h1></hgroup><map name=m></map><menu><li>x</li></menu>"
           "<select><option>a</option></select><search></search><slot></slot>"
        << QStringList();
    // Both names have to be in the double list for this result: the option is opened at 8 and
    // ended by the select's closing tag at 17, with an end tag that may be left out.
    QTest::newRow("option ends with its select")
        << "<select><option>a</select>"
        << QStringList{"omitted-end-tag 8+8 <option> by </select>@17"};
    QTest::newRow("frame and basefont take no end tag")
        << "<frameset><frame src=a><frame src=b></frameset><basefont size=3>" << QStringList();
}

void MarkupCheckerTest::shouldLeaveOutOmittedEndTagsWhenAllowed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("faults");
    // The same text is checked twice, so a row shows which faults the option removes and which it
    // must keep.
    QTest::addColumn<QStringList>("faultsWhenAllowed");

    const QStringList none;
    QTest::newRow("list items") << "<ul><li>a<li>b</ul>"
                                << QStringList{"omitted-end-tag 4+4 <li> by <li>@9",
                                               "omitted-end-tag 9+4 <li> by </ul>@14"}
                                << none;
    QTest::newRow("paragraphs to the end")
        << "<p>one<P>two"
        << QStringList{"omitted-end-tag 0+3 <p> by <P>@6", "omitted-end-tag 6+3 <P>"} << none;
    QTest::newRow("table cells and rows") << "<table><tr><td>a<td>b<tr><th>c</table>"
                                          << QStringList{"omitted-end-tag 11+4 <td> by <td>@16",
                                                         "omitted-end-tag 16+4 <td> by <tr>@21",
                                                         "omitted-end-tag 7+4 <tr> by <tr>@21",
                                                         "omitted-end-tag 25+4 <th> by </table>@30",
                                                         "omitted-end-tag 21+4 <tr> by </table>@30"}
                                          << none;
    // The tags still open at the end, body at 28 and html at 0, come last and carry no "by", since
    // no tag ended them. The title has its end tag and adds nothing.
    QTest::newRow("page without html, head and body end tags")
        << "<html><head><title>t</title><body><dl><dt>a<dd>b</dl>"
        << QStringList{"omitted-end-tag 6+6 <head> by <body>@28",
                       "omitted-end-tag 38+4 <dt> by <dd>@43",
                       "omitted-end-tag 43+4 <dd> by </dl>@48", "omitted-end-tag 28+6 <body>",
                       "omitted-end-tag 0+6 <html>"}
        << none;
    QTest::newRow("stray closing tag still a fault")
        << "<p>x</p></p>" << QStringList{"stray-closing-tag 8+4 </p>"}
        << QStringList{"stray-closing-tag 8+4 </p>"};
    // Leaving out the first fault must not lose the record behind it. The stray tag at 35 still
    // names the p at 5 and the blockquote at 9 that ended it, though the omission itself is no
    // longer listed.
    QTest::newRow("the closing tag of an element HTML has ended still a fault")
        << "<div><p>a<blockquote>b</blockquote></p></div>"
        << QStringList{"omitted-end-tag 5+3 <p> by <blockquote>@9",
                       "stray-closing-tag 35+4 </p> of <p>@5 by <blockquote>@9"}
        << QStringList{"stray-closing-tag 35+4 </p> of <p>@5 by <blockquote>@9"};
    QTest::newRow("other elements still reported")
        << "<div><p>x" << QStringList{"omitted-end-tag 5+3 <p>", "unclosed-element 0+5 <div>"}
        << QStringList{"unclosed-element 0+5 <div>"};
}

void MarkupCheckerTest::shouldLeaveOutOmittedEndTagsWhenAllowed()
{
    QFETCH(QString, text);
    QFETCH(QStringList, faults);
    QFETCH(QStringList, faultsWhenAllowed);
    MarkupCheckOptions allowed;
    // Only the one field is set. The strict checker is built without options, so the test also
    // fixes that omitted end tags are reported by default.
    allowed.allowOmittedEndTags = true;
    const MarkupChecker strict(builtinSingleTags(), builtinDoubleTags());
    const MarkupChecker lenient(builtinSingleTags(), builtinDoubleTags(), allowed);
    QCOMPARE(faultLines(strict.check(text)), faults);
    QCOMPARE(faultLines(lenient.check(text)), faultsWhenAllowed);
}

// Where HTML's tree construction ends elements: the start tags that end an
// open element, the end tags that end those inside them, the scopes that
// bound both, and what each difference from the text is reported as.
void MarkupCheckerTest::shouldEndElementsWhereHtmlEndsThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("faults");

    // Two paragraphs are involved. The one at 24 is closed properly at 29, so the stray closing
    // tag at 38 is traced back to the one at 5, which the blockquote ended.
    QTest::newRow("a block ends the paragraph; its closing tag is then stray")
        << "<div><p>open<blockquote><p>ok</p>stray</p></blockquote></div>"
        << QStringList{"omitted-end-tag 5+3 <p> by <blockquote>@12",
                       "stray-closing-tag 38+4 </p> of <p>@5 by <blockquote>@12"};
    QTest::newRow("div ends the paragraph")
        << "<p>a<div>b</div>c</p>"
        << QStringList{"omitted-end-tag 0+3 <p> by <div>@4",
                       "stray-closing-tag 17+4 </p> of <p>@0 by <div>@4"};
    QTest::newRow("form ends the paragraph")
        << "<p>a<form>f</form></p>"
        << QStringList{"omitted-end-tag 0+3 <p> by <form>@4",
                       "stray-closing-tag 18+4 </p> of <p>@0 by <form>@4"};
    QTest::newRow("table ends the paragraph")
        << "<p>x<table><tr><td>c</td></tr></table></p>"
        << QStringList{"omitted-end-tag 0+3 <p> by <table>@4",
                       "stray-closing-tag 38+4 </p> of <p>@0 by <table>@4"};
    // A single tag may still end open elements: hr opens nothing, yet p ends at 4 because of it.
    // Single tags that have this effect cannot simply be dropped before matching.
    QTest::newRow("hr ends the paragraph")
        << "<p>x<hr>y</p>"
        << QStringList{"omitted-end-tag 0+3 <p> by <hr>@4",
                       "stray-closing-tag 9+4 </p> of <p>@0 by <hr>@4"};
    QTest::newRow("a paragraph ends the one before it")
        << "<p>one<p>two</p>" << QStringList{"omitted-end-tag 0+3 <p> by <p>@6"};
    // The div has to end p at 0, and the span at 4 lies inside it, so the span goes first. Both
    // closing tags later turn up without an element and name the div at 11 as the cause.
    QTest::newRow("what the paragraph holds ends with it")
        << "<p>a<span>b<div>c</div></span></p>"
        << QStringList{"unclosed-element 4+6 <span> by <div>@11",
                       "omitted-end-tag 0+3 <p> by <div>@11",
                       "stray-closing-tag 23+7 </span> of <span>@4 by <div>@11",
                       "stray-closing-tag 30+4 </p> of <p>@0 by <div>@11"};
    QTest::newRow("a button bounds the paragraph") << "<button><p>in</p></button>" << QStringList();
    // The closing button ends the inner p at 11, but the outer one at 0 is out of its reach and
    // stays open. The last closing tag therefore pairs, and one fault is all there is.
    QTest::newRow("a paragraph in a button ends with it")
        << "<p><button><p>in</button></p>"
        << QStringList{"omitted-end-tag 11+3 <p> by </button>@16"};
    QTest::newRow("a button ends the button before it")
        << "<button>a<button>b</button>"
        << QStringList{"unclosed-element 0+8 <button> by <button>@9"};
    QTest::newRow("list items end at the next and at the list's end")
        << "<ul><li>a<li>b</ul>"
        << QStringList{"omitted-end-tag 4+4 <li> by <li>@9",
                       "omitted-end-tag 9+4 <li> by </ul>@14"};
    // An item ends an earlier item of its own list only. The inner ul stands between the items at
    // 4 and 13, so the outer one lives on until the item at 23, after the inner list has closed.
    QTest::newRow("nested lists") << "<ul><li>a<ul><li>b</ul><li>c</ul>"
                                  << QStringList{"omitted-end-tag 13+4 <li> by </ul>@18",
                                                 "omitted-end-tag 4+4 <li> by <li>@23",
                                                 "omitted-end-tag 23+4 <li> by </ul>@28"};
    QTest::newRow("nested lists with their end tags")
        << "<ol><li>a<ul><li>b</li></ul></li><li>c</ol>"
        << QStringList{"omitted-end-tag 33+4 <li> by </ol>@38"};
    // When an item looks for an earlier one to end, a div does not stop the search. The item at 13
    // therefore ends the div at 8 and then the item at 4, and the closing div at 18 comes too
    // late.
    QTest::newRow("a list item ends what it holds, but for address, div and p")
        << "<ul><li><div><li>x</div></ul>"
        << QStringList{"unclosed-element 8+5 <div> by <li>@13",
                       "omitted-end-tag 4+4 <li> by <li>@13",
                       "stray-closing-tag 18+6 </div> of <div>@8 by <li>@13",
                       "omitted-end-tag 13+4 <li> by </ul>@24"};
    QTest::newRow("definition terms and descriptions")
        << "<dl><dt>t<dd>d<dt>u<dd>v</dl>"
        << QStringList{"omitted-end-tag 4+4 <dt> by <dd>@9", "omitted-end-tag 9+4 <dd> by <dt>@14",
                       "omitted-end-tag 14+4 <dt> by <dd>@19",
                       "omitted-end-tag 19+4 <dd> by </dl>@24"};
    QTest::newRow("cells and rows") << "<table><tr><td>a<td>b<tr><th>c</table>"
                                    << QStringList{"omitted-end-tag 11+4 <td> by <td>@16",
                                                   "omitted-end-tag 16+4 <td> by <tr>@21",
                                                   "omitted-end-tag 7+4 <tr> by <tr>@21",
                                                   "omitted-end-tag 25+4 <th> by </table>@30",
                                                   "omitted-end-tag 21+4 <tr> by </table>@30"};
    // A single start tag ends three levels here: th at 18, tr at 14 and thead at 7, inside out.
    // The closing table at 39 does the same for the second section.
    QTest::newRow("table sections") << "<table><thead><tr><th>h<tbody><tr><td>d</table>"
                                    << QStringList{"omitted-end-tag 18+4 <th> by <tbody>@23",
                                                   "omitted-end-tag 14+4 <tr> by <tbody>@23",
                                                   "omitted-end-tag 7+7 <thead> by <tbody>@23",
                                                   "omitted-end-tag 34+4 <td> by </table>@39",
                                                   "omitted-end-tag 30+4 <tr> by </table>@39",
                                                   "omitted-end-tag 23+7 <tbody> by </table>@39"};
    // The row and cell have their end tags, so just the caption and the column group are reported.
    // No fault mentions the tbody that HTML inserts around a row placed directly in a table.
    QTest::newRow("caption and column group")
        << "<table><caption>c<colgroup><col><tr><td>x</td></tr></table>"
        << QStringList{"omitted-end-tag 7+9 <caption> by <colgroup>@17",
                       "omitted-end-tag 17+10 <colgroup> by <tr>@32"};
    // The first closing table ends what is open in the inner table, from 26 down to 15, and goes
    // no further. The outer cell and row are closed by their own tags afterwards.
    QTest::newRow("a table inside a cell")
        << "<table><tr><td><table><tr><td>in</table></td></tr></table>"
        << QStringList{"omitted-end-tag 26+4 <td> by </table>@32",
                       "omitted-end-tag 22+4 <tr> by </table>@32"};
    // The cell stops the closing div at 20 from reaching the div at 0. That div is still open, so
    // the fault has no "of" or "by", and the last tag closes it normally.
    QTest::newRow("a cell bounds what the end tags around it reach")
        << "<div><table><tr><td></div></td></tr></table></div>"
        << QStringList{"stray-closing-tag 20+6 </div>"};
    QTest::newRow("options and groups")
        << "<select><option>a<option>b<optgroup label=g><option>c</select>"
        << QStringList{"omitted-end-tag 8+8 <option> by <option>@17",
                       "omitted-end-tag 17+8 <option> by <optgroup>@26",
                       "omitted-end-tag 44+8 <option> by </select>@53",
                       "omitted-end-tag 26+10 <optgroup> by </select>@53"};
    QTest::newRow("ruby annotations") << "<ruby>x<rp>(<rt>y<rp>)</ruby>"
                                      << QStringList{"omitted-end-tag 7+4 <rp> by <rt>@12",
                                                     "omitted-end-tag 12+4 <rt> by <rp>@17",
                                                     "omitted-end-tag 17+4 <rp> by </ruby>@22"};
    QTest::newRow("a link ends the link before it")
        << "<a href=1>x<a href=2>y</a>" << QStringList{"unclosed-element 0+3 <a> by <a>@11"};
    QTest::newRow("a heading ends the heading before it")
        << "<h1>t<h2>u</h2>" << QStringList{"unclosed-element 0+4 <h1> by <h2>@5"};
    // One wrong end tag gives two faults: it does end the h1, which is reported as unclosed, and
    // it is stray itself because no h2 was open.
    QTest::newRow("a heading's end tag ends any heading")
        << "<h1>t</h2>"
        << QStringList{"unclosed-element 0+4 <h1> by </h2>@5", "stray-closing-tag 5+5 </h2>"};
    // The closing span finds a div in its way and is ignored, so the span stays open until the
    // end. In the next row the roles are swapped, and a closing div may end the span inside it.
    QTest::newRow("any other end tag stops at a special element")
        << "<span><div></span></div>"
        << QStringList{"stray-closing-tag 11+7 </span>", "unclosed-element 0+6 <span>"};
    QTest::newRow("a block's end tag ends what it holds")
        << "<div><span></div>" << QStringList{"unclosed-element 5+6 <span> by </div>@11"};
    QTest::newRow("html, head and body open without their start tags")
        << "<title>t</title><p>x</p>" << QStringList();
    QTest::newRow("their end tags may be left out")
        << "<html><head><title>t</title><body><p>x"
        << QStringList{"omitted-end-tag 6+6 <head> by <body>@28", "omitted-end-tag 34+3 <p>",
                       "omitted-end-tag 28+6 <body>", "omitted-end-tag 0+6 <html>"};
    // Closing body and html without their start tags raise nothing, because HTML opens both by
    // itself. Treating them as stray would report every footer that is included into other pages.
    QTest::newRow("an included fragment that ends the body")
        << "<p>a</p></body></html>" << QStringList();
    // A repeated body opens no second element, so one closing tag is enough. "of" names the body
    // at 6; in the next two rows the body began without a tag and there is no offset to give.
    QTest::newRow("a second body is merged into the first")
        << "<html><body><p>x</p><body class=b></body></html>"
        << QStringList{"merged-start-tag 20+6 <body> of <body>@6"};
    QTest::newRow("a body after the body has begun")
        << "<p>text<body></p>" << QStringList{"merged-start-tag 7+6 <body>"};
    QTest::newRow("text before the body begins it")
        << "<head><title>t</title></head>text<body>x</body>"
        << QStringList{"merged-start-tag 33+6 <body>"};
    QTest::newRow("a second html is merged into the first")
        << "<html lang=en><head></head><html class=x><body></body></html>"
        << QStringList{"merged-start-tag 27+6 <html> of <html>@0"};
    // The closing form takes away the form and leaves the div inside it open, so the closing div
    // still pairs. Ending the contents, as a closing div does, would give two faults here.
    QTest::newRow("the form ends alone") << "<form><div></form></div>" << QStringList();
    // The inner start tag is ignored without a fault of its own. The first closing tag then ends
    // the outer form, and the second, at 19, is the one reported.
    QTest::newRow("a form inside a form opens nothing")
        << "<form><form></form></form>" << QStringList{"stray-closing-tag 19+7 </form>"};
    // The start tag of the cell is dropped without a fault, and the reader learns of it from the
    // closing tag at 5, which has nothing to close.
    QTest::newRow("a cell outside a table opens nothing")
        << "<td>x</td>" << QStringList{"stray-closing-tag 5+5 </td>"};
}

// HTML's names in any ASCII letter case; the text's own spelling in the
// sentences.
void MarkupCheckerTest::shouldPairTagsInAnyAsciiLetterCase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("faults");

    QTest::newRow("heading and link") << "<H2><A NAME=\"x\">x</a></H2>" << QStringList();
    QTest::newRow("upper-case end tags") << "<tt>T</TT><i>k</I><p>p</P>" << QStringList();
    QTest::newRow("custom element") << "<My-El></my-el>" << QStringList();
    QTest::newRow("the text's spelling in a fault")
        << "<DIV><P>x</div>" << QStringList{"omitted-end-tag 5+3 <P> by </div>@9"};
    // The two names differ in the case of an A with diaeresis. Pairing folds ASCII letters alone,
    // so they stay different names, and each tag gets its own fault.
    QTest::newRow("other letters keep their case")
        << "<a\xC3\x84>x</a\xC3\xA4>"
        << QStringList{"unknown-tag 0+4 <a\xC3\x84>", "stray-closing-tag 5+5 </a\xC3\xA4>"};
}

void MarkupCheckerTest::shouldReadXmlAsXml_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("xmlFile"); // as an .xhtml file is checked
    QTest::addColumn<QStringList>("faults");

    // The declaration takes 21 units and is enough to switch to XML rules, though the option is
    // false. The closing tag at 27 differs in case and is stray, and the div is reported at the
    // end.
    QTest::newRow("a text that starts as XML pairs in exact case")
        << "<?xml version=\"1.0\"?><div>x</DIV>" << false
        << QStringList{"stray-closing-tag 27+6 </DIV>", "unclosed-element 21+5 <div>"};
    QTest::newRow("white space before the declaration")
        << " \n<?xml version=\"1.0\"?><A>x</a>" << false
        << QStringList{"stray-closing-tag 27+4 </a>", "unclosed-element 23+3 <A>"};
    QTest::newRow("an XML file pairs in exact case")
        << "<A>x</a>" << true
        << QStringList{"stray-closing-tag 4+4 </a>", "unclosed-element 0+3 <A>"};
    QTest::newRow("'/>' ends any element")
        << "<div/><a name=\"n\"/><p>x</p>" << true << QStringList();
    QTest::newRow("no element ends another") << "<p>a<div>b</div></p>" << true << QStringList();
    // Under XML rules the item at 9 is nested in the one at 4 instead of ending it. The closing ul
    // then ends both, inner first, and the kind is unclosed because XML knows no optional end
    // tags.
    QTest::newRow("every end tag is required")
        << "<ul><li>a<li>b</ul>" << true
        << QStringList{"unclosed-element 9+4 <li> by </ul>@14",
                       "unclosed-element 4+4 <li> by </ul>@14"};
    QTest::newRow("a title holds elements")
        << "<title>Tags: <b>x</b></title>" << true << QStringList();
    QTest::newRow("an HTML text keeps HTML's rules")
        << "<A>x</a><div/>" << false << QStringList{"unclosed-element 8+5 <div>"};
}

void MarkupCheckerTest::shouldReadXmlAsXml()
{
    QFETCH(QString, text);
    QFETCH(bool, xmlFile);
    QFETCH(QStringList, faults);
    MarkupCheckOptions options;
    // True forces XML rules. False does not force HTML rules, since the checker also looks at how
    // the text starts.
    options.xml = xmlFile;
    QCOMPARE(faultLines(checkMarkup(text, builtinSingleTags(), builtinDoubleTags(), options)),
             faults);
}

// A '<' starts a tag only before a letter, "/" and a letter, '!' or '?'.
void MarkupCheckerTest::shouldReadLessThanBeforeNoTagAsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("faults");

    QTest::newRow("before a blank") << "<p>1 < 2</p>" << QStringList{"bare-less-than 5+1 <"};
    QTest::newRow("before '='") << "x <= 3" << QStringList{"bare-less-than 2+1 <"};
    QTest::newRow("before a digit") << "I <3 you" << QStringList{"bare-less-than 2+1 <"};
    // The first sign is followed by another sign, not by a letter, so it is text; the second is
    // followed by a blank. They are separate faults of one unit each.
    QTest::newRow("twice") << "a << b"
                           << QStringList{"bare-less-than 2+1 <", "bare-less-than 3+1 <"};
    QTest::newRow("at the end") << "<p>a <"
                                << QStringList{"bare-less-than 5+1 <", "omitted-end-tag 0+3 <p>"};
    QTest::newRow("'</>' is dropped") << "</>x" << QStringList{"bare-less-than 0+1 <"};
    // The sign at 1 is reported, and the units up to the '>' at 5 are skipped, so the b is not
    // taken for a tag. Checking resumes after that and finds the closing p at 7.
    QTest::newRow("'</' before no letter hides what comes up to '>'")
        << "a</ b>c</p>" << QStringList{"bare-less-than 1+1 <", "stray-closing-tag 7+4 </p>"};
    QTest::newRow("'</' at the end") << "a </" << QStringList{"bare-less-than 2+1 <"};
    QTest::newRow("the closing tag after it still closes")
        << "<b>1 < 2</b>" << QStringList{"bare-less-than 5+1 <"};
    QTest::newRow("before a letter it starts a tag")
        << "if a<b then" << QStringList{"unterminated-tag 4+7 <"};
}

// Text-only elements hold text when their end tag follows; <plaintext> makes
// the rest of the text plain.
void MarkupCheckerTest::shouldSkipTextOnlyElements_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("faults");

    QTest::newRow("title") << "<title>Tags: <div></title>" << QStringList();
    QTest::newRow("textarea") << "<textarea><div></textarea>" << QStringList();
    // Whether contents are text does not depend on the lists: xmp is unknown to them and reported,
    // yet the b inside it is not.
    QTest::newRow("xmp") << "<xmp><b></xmp>" << QStringList{"unknown-tag 0+5 <xmp>"};
    QTest::newRow("iframe") << "<iframe><p></iframe>" << QStringList();
    QTest::newRow("noembed") << "<noembed><i></noembed>"
                             << QStringList{"unknown-tag 0+9 <noembed>"};
    QTest::newRow("noframes") << "<noframes><u></noframes>" << QStringList();
    QTest::newRow("in any letter case") << "<TITLE>x</Title>" << QStringList();
    QTest::newRow("no end tag follows: checked as markup")
        << "<title>never closed <b>x</b>" << QStringList{"unclosed-element 0+7 <title>"};
    QTest::newRow("noscript stays markup")
        << "<body><noscript><p>x</p></noscript></body>" << QStringList();
    // No closing tag is needed or looked for. After this tag neither the div nor the closing p is
    // read as markup, so one fault remains.
    QTest::newRow("plaintext makes the rest plain")
        << "<plaintext><div></p>" << QStringList{"unknown-tag 0+11 <plaintext>"};
    // The closing p is already plain text and cannot pair. The tag at 4 ended the paragraph before
    // that, and the unknown tag is reported ahead of the element it ends.
    QTest::newRow("plaintext ends the paragraph")
        << "<p>a<plaintext></p>"
        << QStringList{"unknown-tag 4+11 <plaintext>", "omitted-end-tag 0+3 <p> by <plaintext>@4"};
}

// Each fault has one mark, over its own span, in the colour of its kind.
void MarkupCheckerTest::shouldMarkEachFaultOverItsOwnSpan()
{
    // A single text yields five kinds of fault. The last tag starts at 25 of 27 units and so has
    // length 2.
    const QString text = QStringLiteral("<b><i></b></i><foo>a < b <c");
    const CheckResult result = checkMarkup(text, builtinSingleTags(), builtinDoubleTags());
    QStringList expected{"unclosed-element 3+3 <i> by </b>@6",
                         "stray-closing-tag 10+4 </i> of <i>@3 by </b>@6", "unknown-tag 14+5 <foo>",
                         "bare-less-than 21+1 <", "unterminated-tag 25+2 <"};
    QCOMPARE(faultLines(result), expected);
    // The number after '#' is the fault's position in the list above. Bare signs share the mark of
    // unknown tags, and the other three kinds here share the error mark. The parentheses around
    // the list are needed, as the commas in its braces would otherwise split the macro's
    // arguments.
    QCOMPARE(spanLines(result), (QStringList{"error 3+3 #0", "error 10+4 #1", "unknown 14+5 #2",
                                             "unknown 21+1 #3", "error 25+2 #4"}));
}

void MarkupCheckerTest::shouldApplySpansInPassOrder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("spans");

    QTest::newRow("empty text") << "" << QStringList();
    QTest::newRow("comment") << "<!-- a <b> -->" << QStringList{"comment 0+14"};
    QTest::newRow("unclosed comment marked to the end") << "x<!-- y" << QStringList{"error 1+6 #0"};
    // The comment is marked first and the instruction around it second. Whoever applies the spans
    // in this order lets the later, wider one have the last word on the units both cover.
    QTest::newRow("instruction over a comment inside it")
        << "<?a <!-- b --> ?>" << QStringList{"comment 4+10", "instruction 0+17"};
    // The only '>' belongs to the comment and is blanked with it, so the b tag has no end. Its
    // error span covers all 13 units, the comment's included.
    QTest::newRow("comment inside a tag, then the tag to the end")
        << "<b <!-- c -->" << QStringList{"comment 3+10", "error 0+13 #0"};
    // Offsets jump back and forth because the spans follow the passes: the comment at 12, both
    // instructions at 5 and 22, then the unclosed div at 0. Sorting them by offset would change
    // what is drawn on top.
    QTest::newRow("comments, then instructions, then the matcher")
        << "<div><? i ?><!-- c --><? j ?>"
        << QStringList{"comment 12+10", "instruction 5+7", "instruction 22+7", "error 0+5 #0"};
    QTest::newRow("unclosed instruction after an unclosed comment's blanking")
        << "<? a <!-- b" << QStringList{"error 5+6 #0", "error 0+11 #1"};
}

void MarkupCheckerTest::shouldApplySpansInPassOrder()
{
    QFETCH(QString, text);
    QFETCH(QStringList, spans);
    const CheckResult result = checkMarkup(text, builtinSingleTags(), builtinDoubleTags());
    QCOMPARE(spanLines(result), spans);
}

void MarkupCheckerTest::shouldLookUpListsIgnoringCaseAsQtDoes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("singleTags");
    QTest::addColumn<QStringList>("doubleTags");
    QTest::addColumn<QStringList>("faults");

    const QStringList none;
    QTest::newRow("ASCII case variant") << "<DiV>x</DiV>" << none << QStringList{"<div>"} << none;
    // The literals are broken after an escape on purpose: a hex escape takes in every hex digit
    // that follows, so the "E" or "e" next to it would become part of the number.
    QTest::newRow("sharp s and capital sharp s") << "<STRA\xE1\xBA\x9E"
                                                    "E>x</STRA\xE1\xBA\x9E"
                                                    "E>"
                                                 << none
                                                 << QStringList{"<stra\xC3\x9F"
                                                                "e>"}
                                                 << none;
    // Folding maps one character to one character. Sharp s is not expanded to two letters, so the
    // entry does not match this name.
    QTest::newRow("sharp s is not SS") << "<STRASSE>" << none
                                       << QStringList{"<stra\xC3\x9F"
                                                      "e>"}
                                       << QStringList{"unknown-tag 0+9 <STRASSE>"};
    // The Kelvin sign and the letter k fold to the same character, so the entry is found. Both
    // tags are spelled alike, so they also pair; the last row of this table shows what happens if
    // they are not.
    QTest::newRow("kelvin sign folds to k")
        << "<a\xE2\x84\xAA>x</a\xE2\x84\xAA>" << none << QStringList{"<ak>"} << none;
    QTest::newRow("final sigma folds with sigma")
        << "<a\xCF\x82>x</a\xCF\x82>" << none << QStringList{"<a\xCE\xA3>"} << none;
    QTest::newRow("dotted capital I is not i") << "<a\xC4\xB0>" << none << QStringList{"<ai>"}
                                               << QStringList{"unknown-tag 0+4 <a\xC4\xB0>"};
    // Each of these letters takes two UTF-16 units. Folding unit by unit would leave the
    // surrogates as they are and miss the entry, so it has to work on whole code points.
    QTest::newRow("letter outside the basic plane")
        << "<a\xF0\x90\x90\x80>x</a\xF0\x90\x90\x80>" << none << QStringList{"<a\xF0\x90\x90\xA8>"}
        << none;
    QTest::newRow("single list lookup folds case too")
        << "<a\xE2\x84\xAA>" << QStringList{"<ak>"} << none << none;
    QTest::newRow("closing tag in the single list is blanked")
        << "<br></BR>" << QStringList{"<br>", "</br>"} << none << none;
    // The single list wins. As a double tag this p would stay open and be reported as an omitted
    // end tag.
    QTest::newRow("tag in both lists counts as single")
        << "<p>" << QStringList{"<P>"} << QStringList{"<p>"} << none;
    QTest::newRow("entry without angle brackets matches nothing")
        << "<p>" << none << QStringList{"p"} << QStringList{"unknown-tag 0+3 <p>"};
    QTest::newRow("odd characters in a name")
        << "<a-b.c:d>x</a-b.c:d>" << none << QStringList{"<A-B.C:D>"} << none;
    // Two different comparisons meet here. The list lookup folds the Kelvin sign to k and accepts
    // the opening tag, but pairing folds ASCII letters alone, so the closing tag at 5 does not
    // match it and both are reported.
    QTest::newRow("closing tags pair in ASCII case only")
        << "<a\xE2\x84\xAA>x</ak>" << none << QStringList{"<ak>"}
        << QStringList{"stray-closing-tag 5+5 </ak>", "unclosed-element 0+4 <a\xE2\x84\xAA>"};
}

void MarkupCheckerTest::shouldLookUpListsIgnoringCaseAsQtDoes()
{
    QFETCH(QString, text);
    QFETCH(QStringList, singleTags);
    QFETCH(QStringList, doubleTags);
    QFETCH(QStringList, faults);
    QCOMPARE(faultLines(checkMarkup(text, singleTags, doubleTags)), faults);
}

void MarkupCheckerTest::shouldLeaveCallersTextUntouched()
{
    const QString text = QStringLiteral("<!-- c --><? i ?><p>");
    // This copy shares its buffer with the first string, as QString copies do until one of them is
    // changed through its interface.
    const QString copy = text;
    checkMarkup(copy, builtinSingleTags(), builtinDoubleTags());
    QCOMPARE(copy, text);
    // If the shared buffer were overwritten in place, both strings would change together and the
    // comparison above would still pass. Comparing with a separate literal catches that case.
    QCOMPARE(copy, QStringLiteral("<!-- c --><? i ?><p>"));
}

void MarkupCheckerTest::shouldGiveSameResultsFromManyThreadsAtOnce()
{
    const MarkupChecker checker(builtinSingleTags(), builtinDoubleTags());
    // Each copy brings four faults: the b and the p ended by the closing div, the stray closing i
    // and the unknown foo. With 2000 copies that makes the 8000 required below.
    const QString text = repeated(QStringLiteral("<div><p>a<!-- c --><b>x</div></i><foo>"), 2000);
    const CheckResult expected = checker.check(text);
    // Guards the comparison itself: if the text gave few or no faults, equal results from the
    // threads would prove little.
    QVERIFY(expected.faults.size() >= 8000);
    // Sized before any thread starts and not resized afterwards, so the reference each thread
    // holds stays valid and no two threads write to the same element.
    std::vector<CheckResult> results(8);
    std::vector<std::thread> threads;
    for (CheckResult &result : results)
        threads.emplace_back([&] { result = checker.check(text); });
    // Every thread must be joined before its result is read. No checking macro may stand between
    // start and join either: on failure it returns, and destroying a thread that is still joinable
    // ends the program.
    for (std::thread &thread : threads)
        thread.join();
    for (const CheckResult &result : results) {
        QCOMPARE(result.faults, expected.faults);
        QCOMPARE(result.spans(), expected.spans());
    }
}

// The guiless main sets up a core application without a window system, which is all these checks
// need. The moc file is included below because the class with Q_OBJECT is defined in a source
// file; without it the meta-object code would be missing at link time.
QTEST_GUILESS_MAIN(MarkupCheckerTest)
#include "tst_markupchecker.moc"
