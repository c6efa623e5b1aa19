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
    static void checkRowWithBuiltinLists();

private slots:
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
    void shouldLetClosedQuotedValuesHoldClosingBrackets_data();
    void shouldLetClosedQuotedValuesHoldClosingBrackets() { checkRowWithBuiltinLists(); }
    void shouldKnowEveryBuiltinElement_data();
    void shouldKnowEveryBuiltinElement() { checkRowWithBuiltinLists(); }
    void shouldLeaveOutOmittedEndTagsWhenAllowed_data();
    void shouldLeaveOutOmittedEndTagsWhenAllowed();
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
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("faults");

    QTest::newRow("empty text") << "" << QStringList();
    QTest::newRow("well formed page") << "<html><body><p>x</p></body></html>" << QStringList();
    QTest::newRow("nested pairs of one tag") << "<div><div></div></div>" << QStringList();
    QTest::newRow("comment hides its tags") << "<!-- a <b> -->" << QStringList();
    QTest::newRow("unclosed comment to the end")
        << "<!-- never closed <p>" << QStringList{"unclosed-comment 0+21 <!--"};
    QTest::newRow("closing marker before any comment") << "--> x <!-- y -->" << QStringList();
    QTest::newRow("xml declaration") << "<?xml version=\"1.0\"?>" << QStringList();
    QTest::newRow("unclosed instruction to the end")
        << "<p><?php x</p>"
        << QStringList{"unclosed-instruction 3+11 <?", "unclosed-element 0+3 <p>"};
    QTest::newRow("comment marker overlapping its opening") << "<!-->" << QStringList();
    QTest::newRow("instruction marker overlapping its opening") << "<?>" << QStringList();
    QTest::newRow("comment of three dashes") << "<!--->" << QStringList();
    QTest::newRow("unclosed comment after a closed one")
        << "<!-- a --> <!-- b" << QStringList{"unclosed-comment 11+6 <!--"};
    QTest::newRow("comment swallows an instruction opening") << "<!-- <? -->?>" << QStringList();
    QTest::newRow("comment blanks the instruction's closing marker")
        << "<? <!-- ?> -->" << QStringList{"unclosed-instruction 0+14 <?"};
    QTest::newRow("single tag with a space before the slash") << "<br />" << QStringList();
    QTest::newRow("single tag with a slash and no space") << "<br/>" << QStringList();
    QTest::newRow("doctype cut at its space") << "<!DOCTYPE html>" << QStringList();
    QTest::newRow("lone '<' as the last character")
        << "a <" << QStringList{"unterminated-tag 2+1 <"};
    QTest::newRow("'<' with no '>' after it") << "a < b" << QStringList{"unterminated-tag 2+3 <"};
    QTest::newRow("'<' as the last tag inside an element")
        << "<p><" << QStringList{"unterminated-tag 3+1 <", "unclosed-element 0+3 <p>"};
    QTest::newRow("upper-case tag closed in upper case") << "<A HREF=\"x\">y</A>" << QStringList();
    QTest::newRow("upper-case tag closed in lower case")
        << "<A HREF=\"x\">y</a>"
        << QStringList{"stray-closing-tag 13+4 </a>", "unclosed-element 0+3 <A>"};
    QTest::newRow("less-than sign in text swallows the closing tag")
        << "<b>1 < 2</b>" << QStringList{"unknown-tag 5+2 <>", "unclosed-element 0+3 <b>"};
    QTest::newRow("tab after the tag name cuts the attributes")
        << "<p\tclass=\"x\">t</p>" << QStringList();
    QTest::newRow("line break after the tag name") << "<p\n>t</p>" << QStringList();
    QTest::newRow("'>' inside an attribute value ends the tag")
        << "<a title=\"x>y\">z</a>" << QStringList();
    QTest::newRow("unclosed element inside a closed one")
        << "<div><p>text</div>" << QStringList{"unclosed-element 5+3 <p>"};
    QTest::newRow("stray closing tag") << "</p>" << QStringList{"stray-closing-tag 0+4 </p>"};
    QTest::newRow("closing tag in another case")
        << "<div></DIV>"
        << QStringList{"stray-closing-tag 5+6 </DIV>", "unclosed-element 0+5 <div>"};
    QTest::newRow("tag in neither list") << "<foo>" << QStringList{"unknown-tag 0+5 <foo>"};
    QTest::newRow("closing tag of a single tag")
        << "<br></br>" << QStringList{"stray-closing-tag 4+5 </br>"};
    QTest::newRow("crossed elements")
        << "<b><i></b></i>"
        << QStringList{"unclosed-element 3+3 <i>", "stray-closing-tag 10+4 </i>"};
    QTest::newRow("double tag as the last tag")
        << "x<p>" << QStringList{"unclosed-element 1+3 <p>"};
    QTest::newRow("mark covers the tag without its attributes")
        << "<p class=\"x\">text" << QStringList{"unclosed-element 0+3 <p>"};
    QTest::newRow("outer closing tag reports the inner ones innermost first")
        << "<ul><li>a<li>b</ul>"
        << QStringList{"unclosed-element 9+4 <li>", "unclosed-element 4+4 <li>"};
    QTest::newRow("unclosed elements hold each other")
        << "<p>one<p>two<p>three"
        << QStringList{"unclosed-element 12+3 <p>", "unclosed-element 6+3 <p>",
                       "unclosed-element 0+3 <p>"};
    QTest::newRow("closing tag resumes at the element it closes")
        << "<div><span><b>x</div></span>"
        << QStringList{"unclosed-element 11+3 <b>", "unclosed-element 5+6 <span>",
                       "stray-closing-tag 21+7 </span>"};
    QTest::newRow("empty tags") << "<></>" << QStringList{"unknown-tag 0+2 <>"};
    QTest::newRow("offsets count code units after an emoji")
        << "\xF0\x9F\x98\x80<p>" << QStringList{"unclosed-element 2+3 <p>"};
    QTest::newRow("'<' inside a tag's name") << "<a<b>x" << QStringList{"unknown-tag 0+5 <a<b>"};
    QTest::newRow("space right after '<'")
        << "< p>x</p>" << QStringList{"unknown-tag 0+2 <>", "stray-closing-tag 5+4 </p>"};
    QTest::newRow("single tag blanked before matching")
        << "<p><br><img src=x></p>" << QStringList();
}

void MarkupCheckerTest::shouldReportFaultsInOrderOfDetection()
{
    QFETCH(QString, text);
    QFETCH(QStringList, faults);
    const CheckResult result = checkMarkup(text, builtinSingleTags(), builtinDoubleTags());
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
        << "<p\nclass=\"x\">text" << QStringList{"unclosed-element 0+3 <p>"};
    QTest::newRow("no-break space is no white space")
        << "<p\u00a0class=x>t</p>"
        << QStringList{"unknown-tag 0+11 <p\u00a0class=x>", "stray-closing-tag 12+4 </p>"};
    QTest::newRow("white space right after '<'")
        << "<\tp>x</p>" << QStringList{"unknown-tag 0+2 <>", "stray-closing-tag 5+4 </p>"};
}

void MarkupCheckerTest::shouldDropSelfClosingSlash_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("faults");

    QTest::newRow("single tags with a slash") << "<br/><hr/><br/ ><img src=x/>" << QStringList();
    QTest::newRow("slashed double tag still needs its closing tag")
        << "<p/>text" << QStringList{"unclosed-element 0+3 <p>"};
    QTest::newRow("slashed double tag closed") << "<div/>x</div>" << QStringList();
    QTest::newRow("slash after the name of a closing tag") << "<p>x</p/>" << QStringList();
    QTest::newRow("slash before more of the name") << "<a/b>x</a>" << QStringList();
    QTest::newRow("closing tag of nothing stays stray")
        << "<br/></br>" << QStringList{"stray-closing-tag 5+5 </br>"};
    QTest::newRow("empty closing tag") << "<//>" << QStringList{"stray-closing-tag 0+3 </>"};
}

void MarkupCheckerTest::shouldSkipRawTextOfClosedElements_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("faults");

    QTest::newRow("comparisons in a script") << "<script>if (a<b && c>d) {}</script>"
                                             << QStringList();
    QTest::newRow("markup in script strings")
        << "<script type=\"text/javascript\">w(\"<p>x</div>\"); j = '<b>';</script>"
        << QStringList();
    QTest::newRow("style rules") << "<style>a<b, p > i {}</style>" << QStringList();
    QTest::newRow("icon of paths") << "<svg viewBox=\"0 0 8 8\"><path d=\"M0 0\"/><g><circle "
                                      "r=\"1\"/></g></svg>"
                                   << QStringList();
    QTest::newRow("formula") << "<p><math><mi>x</mi><mo><</mo></math></p>" << QStringList();
    QTest::newRow("closing tag in any case ends the contents, pairs by case")
        << "<script>a<b</SCRIPT >"
        << QStringList{"stray-closing-tag 11+9 </SCRIPT>", "unclosed-element 0+8 <script>"};
    QTest::newRow("upper-case element closed alike") << "<SCRIPT>a<b</SCRIPT >" << QStringList();
    QTest::newRow("unclosed script keeps its contents")
        << "<script>if (a<b) x"
        << QStringList{"unterminated-tag 13+5 <", "unclosed-element 0+8 <script>"};
    QTest::newRow("script tag without its '>'")
        << "<script src=x" << QStringList{"unterminated-tag 0+13 <"};
    QTest::newRow("style inside a comment is no raw text")
        << "<!-- <style> --><b>x</style>"
        << QStringList{"stray-closing-tag 20+8 </style>", "unclosed-element 16+3 <b>"};
    QTest::newRow("contents end at the first closing tag")
        << "<script>a=\"</script>\"</script>" << QStringList{"stray-closing-tag 21+9 </script>"};
    QTest::newRow("longer name is no closing tag") << "<script>a</scripts></script>"
                                                   << QStringList();
    QTest::newRow("closing tag hidden in a comment")
        << "<style><!-- </style> --><b></style>" << QStringList();
    QTest::newRow("opening tag with a quoted '>'")
        << "<script data-x=\"a>b\">if (a<b) {}</script>" << QStringList();
    QTest::newRow("other raw text checked inside an unclosed one")
        << "<script>x<style>a<b</style>" << QStringList{"unclosed-element 0+8 <script>"};
    QTest::newRow("longer opening name is no raw text")
        << "<svgs>a<b></svgs>"
        << QStringList{"unknown-tag 0+6 <svgs>", "unclosed-element 7+3 <b>"};
}

void MarkupCheckerTest::shouldPairCustomElements_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("faults");

    QTest::newRow("closed custom element") << "<my-toolbar>x</my-toolbar>" << QStringList();
    QTest::newRow("custom element left open")
        << "<p>a</p><my-toolbar class=\"a\">"
        << QStringList{"unclosed-element 8+12 <my-toolbar>"};
    QTest::newRow("custom element closed by an outer element")
        << "<div><x-y></div>" << QStringList{"unclosed-element 5+5 <x-y>"};
    QTest::newRow("its closing tag in another case")
        << "<My-El></my-el>"
        << QStringList{"stray-closing-tag 7+8 </my-el>", "unclosed-element 0+7 <My-El>"};
    QTest::newRow("hyphen first is no custom element") << "<-a>" << QStringList{"unknown-tag 0+4 <-a>"};
    QTest::newRow("hyphen last") << "<a->" << QStringList{"unclosed-element 0+4 <a->"};
    QTest::newRow("digit first is no custom element")
        << "<1-a>" << QStringList{"unknown-tag 0+5 <1-a>"};
}

void MarkupCheckerTest::shouldPairUnknownTagsThatAreClosed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("faults");

    QTest::newRow("one fault for a closed unknown tag")
        << "<foo>x</foo>" << QStringList{"unknown-tag 0+5 <foo>"};
    QTest::newRow("inner element reported when the unknown tag closes")
        << "<foo><b></foo>" << QStringList{"unknown-tag 0+5 <foo>", "unclosed-element 5+3 <b>"};
    QTest::newRow("outer closing tag first: no second fault")
        << "<div><foo></div></foo>"
        << QStringList{"unknown-tag 5+5 <foo>", "stray-closing-tag 16+6 </foo>"};
    QTest::newRow("closing tag in another case does not count")
        << "<foo>x</FOO>" << QStringList{"unknown-tag 0+5 <foo>", "stray-closing-tag 6+6 </FOO>"};
    QTest::newRow("no closing tag later: as before")
        << "<foo><b>x</b>" << QStringList{"unknown-tag 0+5 <foo>"};
    QTest::newRow("closing tag before it does not count")
        << "</foo><foo>" << QStringList{"stray-closing-tag 0+6 </foo>", "unknown-tag 6+5 <foo>"};
    QTest::newRow("nested one of the same name")
        << "<foo><foo></foo>" << QStringList{"unknown-tag 0+5 <foo>", "unknown-tag 5+5 <foo>"};
    QTest::newRow("closing tag with attributes counts")
        << "<foo a=1>x</foo >" << QStringList{"unknown-tag 0+5 <foo>"};
    QTest::newRow("closing tag in a comment does not count")
        << "<foo>x<!-- </foo> --></foo"
        << QStringList{"unknown-tag 0+5 <foo>", "unterminated-tag 21+5 <"};
    QTest::newRow("closing tag inside another tag does not count")
        << "<foo><a</foo>" << QStringList{"unknown-tag 0+5 <foo>", "unknown-tag 5+4 <a<>"};
}

void MarkupCheckerTest::shouldLetClosedQuotedValuesHoldClosingBrackets_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("faults");

    QTest::newRow("double quotes") << "<a onclick=\"return a>b\">x</a>" << QStringList();
    QTest::newRow("single quotes") << "<a title='x>y'>z</a>" << QStringList();
    QTest::newRow("white space around '='") << "<a title = \"x>y\">z</a>" << QStringList();
    QTest::newRow("several values") << "<a title=\"1>2\" alt='3>4' x=y>z</a>" << QStringList();
    QTest::newRow("closing quote after the next '<' does not count")
        << "<a title=\"x>y<b>z\">w</a>" << QStringList{"unclosed-element 13+3 <b>"};
    QTest::newRow("quote that never closes ends the tag at its first '>'")
        << "<a title=\"x>y</a><b>z" << QStringList{"unclosed-element 17+3 <b>"};
    QTest::newRow("quoted '>' with no end after it")
        << "<p title=\"a>b\"" << QStringList{"unclosed-element 0+3 <p>"};
    QTest::newRow("quote not after '='")
        << "<b \"x>y\">z</b>" << QStringList();
    QTest::newRow("single tag with a quoted '>'") << "<img alt=\"a>b\"><p>x</p>" << QStringList();
    QTest::newRow("unterminated quoted tag") << "<a title=\"x" << QStringList{"unterminated-tag 0+11 <"};
}

void MarkupCheckerTest::shouldKnowEveryBuiltinElement_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("faults");

    QTest::newRow("elements added to the double tags")
        << "<hgroup><h1>t</h1></hgroup><map name=m></map><menu><li>x</li></menu>"
           "<select><option>a</option></select><search></search><slot></slot>"
        << QStringList();
    QTest::newRow("option must be closed")
        << "<select><option>a</select>" << QStringList{"unclosed-element 8+8 <option>"};
}

void MarkupCheckerTest::shouldLeaveOutOmittedEndTagsWhenAllowed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<QStringList>("faultsWhenAllowed");

    const QStringList none;
    QTest::newRow("list items") << "<ul><li>a<li>b</ul>"
                                << QStringList{"unclosed-element 9+4 <li>", "unclosed-element 4+4 <li>"}
                                << none;
    QTest::newRow("paragraphs to the end")
        << "<p>one<P>two" << QStringList{"unclosed-element 6+3 <P>", "unclosed-element 0+3 <p>"}
        << none;
    QTest::newRow("table cells and rows")
        << "<table><tr><td>a<td>b<tr><th>c</table>"
        << QStringList{"unclosed-element 25+4 <th>", "unclosed-element 21+4 <tr>",
                       "unclosed-element 16+4 <td>", "unclosed-element 11+4 <td>",
                       "unclosed-element 7+4 <tr>"}
        << none;
    QTest::newRow("page without html, head and body end tags")
        << "<html><head><title>t</title><body><dl><dt>a<dd>b</dl>"
        << QStringList{"unclosed-element 43+4 <dd>", "unclosed-element 38+4 <dt>",
                       "unclosed-element 28+6 <body>", "unclosed-element 6+6 <head>",
                       "unclosed-element 0+6 <html>"}
        << none;
    QTest::newRow("stray closing tag still a fault")
        << "<p>x</p></p>" << QStringList{"stray-closing-tag 8+4 </p>"}
        << QStringList{"stray-closing-tag 8+4 </p>"};
    QTest::newRow("other elements still reported")
        << "<div><p>x" << QStringList{"unclosed-element 5+3 <p>", "unclosed-element 0+5 <div>"}
        << QStringList{"unclosed-element 0+5 <div>"};
}

void MarkupCheckerTest::shouldLeaveOutOmittedEndTagsWhenAllowed()
{
    QFETCH(QString, text);
    QFETCH(QStringList, faults);
    QFETCH(QStringList, faultsWhenAllowed);
    MarkupCheckOptions allowed;
    allowed.allowOmittedEndTags = true;
    const MarkupChecker strict(builtinSingleTags(), builtinDoubleTags());
    const MarkupChecker lenient(builtinSingleTags(), builtinDoubleTags(), allowed);
    QCOMPARE(faultLines(strict.check(text)), faults);
    QCOMPARE(faultLines(lenient.check(text)), faultsWhenAllowed);
}

// Each fault has one mark, over its own span, in the colour of its kind.
void MarkupCheckerTest::shouldMarkEachFaultOverItsOwnSpan()
{
    const QString text = QStringLiteral("<b><i></b></i><foo>a < b");
    const CheckResult result = checkMarkup(text, builtinSingleTags(), builtinDoubleTags());
    QStringList expected{"unclosed-element 3+3 <i>", "stray-closing-tag 10+4 </i>",
                         "unknown-tag 14+5 <foo>", "unterminated-tag 21+3 <"};
    QCOMPARE(faultLines(result), expected);
    QCOMPARE(spanLines(result),
             (QStringList{"error 3+3 #0", "error 10+4 #1", "unknown 14+5 #2", "error 21+3 #3"}));
}

void MarkupCheckerTest::shouldApplySpansInPassOrder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("spans");

    QTest::newRow("empty text") << "" << QStringList();
    QTest::newRow("comment") << "<!-- a <b> -->" << QStringList{"comment 0+14"};
    QTest::newRow("unclosed comment marked to the end") << "x<!-- y" << QStringList{"error 1+6 #0"};
    QTest::newRow("instruction over a comment inside it")
        << "<?a <!-- b --> ?>" << QStringList{"comment 4+10", "instruction 0+17"};
    QTest::newRow("comment inside a tag, then the tag to the end")
        << "<b <!-- c -->" << QStringList{"comment 3+10", "error 0+13 #0"};
    QTest::newRow("comments, then instructions, then the matcher")
        << "<p><? i ?><!-- c --><? j ?>"
        << QStringList{"comment 10+10", "instruction 3+7", "instruction 20+7", "error 0+3 #0"};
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
    QTest::newRow("sharp s and capital sharp s") << "<STRA\xE1\xBA\x9E"
                                                    "E>x</STRA\xE1\xBA\x9E"
                                                    "E>"
                                                 << none
                                                 << QStringList{"<stra\xC3\x9F"
                                                                "e>"}
                                                 << none;
    QTest::newRow("sharp s is not SS") << "<STRASSE>" << none
                                       << QStringList{"<stra\xC3\x9F"
                                                      "e>"}
                                       << QStringList{"unknown-tag 0+9 <STRASSE>"};
    QTest::newRow("kelvin sign folds to k")
        << "<\xE2\x84\xAA>x</\xE2\x84\xAA>" << none << QStringList{"<k>"} << none;
    QTest::newRow("final sigma folds with sigma")
        << "<\xCF\x82>x</\xCF\x82>" << none << QStringList{"<\xCE\xA3>"} << none;
    QTest::newRow("dotted capital I is not i")
        << "<\xC4\xB0>" << none << QStringList{"<i>"} << QStringList{"unknown-tag 0+3 <\xC4\xB0>"};
    QTest::newRow("letter outside the basic plane")
        << "<\xF0\x90\x90\x80>x</\xF0\x90\x90\x80>" << none << QStringList{"<\xF0\x90\x90\xA8>"}
        << none;
    QTest::newRow("single list lookup folds case too")
        << "<\xE2\x84\xAA>" << QStringList{"<k>"} << none << none;
    QTest::newRow("closing tag in the single list is blanked")
        << "<br></BR>" << QStringList{"<br>", "</br>"} << none << none;
    QTest::newRow("tag in both lists counts as single")
        << "<p>" << QStringList{"<P>"} << QStringList{"<p>"} << none;
    QTest::newRow("entry without angle brackets matches nothing")
        << "<p>" << none << QStringList{"p"} << QStringList{"unknown-tag 0+3 <p>"};
    QTest::newRow("odd characters in a name")
        << "<a-b.c:d>x</a-b.c:d>" << none << QStringList{"<A-B.C:D>"} << none;
    QTest::newRow("closing tags compare exactly")
        << "<\xE2\x84\xAA>x</k>" << none << QStringList{"<k>"}
        << QStringList{"stray-closing-tag 4+4 </k>", "unclosed-element 0+3 <\xE2\x84\xAA>"};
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
    const QString copy = text;
    checkMarkup(copy, builtinSingleTags(), builtinDoubleTags());
    QCOMPARE(copy, text);
    QCOMPARE(copy, QStringLiteral("<!-- c --><? i ?><p>"));
}

void MarkupCheckerTest::shouldGiveSameResultsFromManyThreadsAtOnce()
{
    const MarkupChecker checker(builtinSingleTags(), builtinDoubleTags());
    const QString text = repeated(QStringLiteral("<div><p>a<!-- c --><b>x</div></i><foo>"), 2000);
    const CheckResult expected = checker.check(text);
    QCOMPARE(expected.faults.size(), 8000);
    std::vector<CheckResult> results(8);
    std::vector<std::thread> threads;
    for (CheckResult &result : results)
        threads.emplace_back([&] { result = checker.check(text); });
    for (std::thread &thread : threads)
        thread.join();
    for (const CheckResult &result : results) {
        QCOMPARE(result.faults, expected.faults);
        QCOMPARE(result.spans(), expected.spans());
    }
}

QTEST_GUILESS_MAIN(MarkupCheckerTest)
#include "tst_markupchecker.moc"
