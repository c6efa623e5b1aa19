/*
 * Runs the checker on texts of a million or more tags, each built from one repeated piece so that
 * the number of faults and the offsets of the first and last can be worked out by hand. The table
 * holds the text and those three numbers, and one test checks them all. A lost fault, a wrong
 * order or a shifted offset shows without listing a million lines.
 */
#include "builtintags.h"
#include "markupchecker.h"
#include "resultlines.h"

#include <QtTest>

// Inputs far deeper than any call stack: the matcher keeps its open elements
// on a stack of its own. And inputs on which a search per tag, or a walk down
// the stack per tag, would be quadratic: they would run for hours instead of a
// second.

class DeepInputTest : public QObject
{
    Q_OBJECT

private slots:
    void shouldCheckMillionsOfElements_data();
    void shouldCheckMillionsOfElements();
};

void DeepInputTest::shouldCheckMillionsOfElements_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("faultCount");
    QTest::addColumn<int>("firstOffset");
    QTest::addColumn<int>("lastOffset");

    const int million = 1000000;
    QTest::newRow("nested and closed div")
        << repeated("<div>", million) + repeated("</div>", million) << 0 << -1 << -1;
    // The last <div> starts at 5 * 999999 = 4999995 and is reported first; the outermost, at 0,
    // comes last.
    QTest::newRow("unclosed div, innermost reported first")
        << repeated("<div>", million) << million << 5 * (million - 1) << 0;
    QTest::newRow("each p ends the one before it")
        << repeated("<p>", million) << million << 0 << 3 * (million - 1);
    // Only the items are faults, since every list is closed. A pair takes 8 units, so the
    // innermost <li> stands at 4 + 8 * 999999 = 7999996.
    QTest::newRow("list items inside items inside lists")
        << repeated("<ul><li>", million) + repeated("</ul>", million) << million
        << 4 + 8 * (million - 1) << 4;
    QTest::newRow("nested div closed by an outer element")
        << "<b>" + repeated("<div>", million) + "</b>" << million << 3 + 5 * (million - 1) << 3;
    QTest::newRow("stray closing tags")
        << repeated("</p>", million) << million << 0 << 4 * (million - 1);
    // The million closing tags are faults first, from 6 + 5000000 on; the divs and the span follow
    // at the end of the text, which makes 2000001.
    QTest::newRow("end tags stopped by special elements: no walk down the stack")
        << "<span>" + repeated("<div>", million) + repeated("</span>", million) << 2 * million + 1
        << 6 + 5 * million << 0;
    // The short items are closed and add no fault; the million divs and the three outer elements
    // remain.
    QTest::newRow("list items below many divs: no walk down the stack")
        << "<ul><li><ol>" + repeated("<div>", million) + repeated("<li></li>", million)
        << million + 3 << 12 + 5 * (million - 1) << 0;
    QTest::newRow("unknown tags closed at the very end: one index, not a search each")
        << repeated("<foo>", million) + "</foo>" << million << 0 << 5 * (million - 1);
    QTest::newRow("unknown tags never closed")
        << repeated("<foo>", million) << million << 0 << 5 * (million - 1);
    QTest::newRow("raw-text elements never closed: one failed search")
        << "<body>" + repeated("<script>x", million) << million + 1 << 6 + 9 * (million - 1) << 0;
    // Two faults fall on the <a> at 0, one first and one last, with those of the million <i>
    // between.
    QTest::newRow("a quote that never closes, then many tags")
        << "<a title=\"x>" + repeated("<i>y", million) << million + 2 << 0 << 0;
    QTest::newRow("custom elements left open")
        << repeated("<x-y>", million) << million << 5 * (million - 1) << 0;
    QTest::newRow("text-only elements never closed") << "<body>" + repeated("<textarea>x", million)
                                                     << million + 1 << 6 + 11 * (million - 1) << 0;
}

void DeepInputTest::shouldCheckMillionsOfElements()
{
    QFETCH(QString, text);
    QFETCH(int, faultCount);
    QFETCH(int, firstOffset);
    QFETCH(int, lastOffset);
    const CheckResult result = checkMarkup(text, builtinSingleTags(), builtinDoubleTags());
    QCOMPARE(result.faults.size(), faultCount);
    // The texts hold no comments or instructions, so the only spans are the marks of the faults.
    QCOMPARE(result.spans().size(), faultCount);
    // An empty list has no first or last fault to read; such a row carries -1 for both offsets.
    if (faultCount == 0)
        return;
    QCOMPARE(result.faults.first().offset, firstOffset);
    QCOMPARE(result.faults.last().offset, lastOffset);
}

QTEST_GUILESS_MAIN(DeepInputTest)
#include "tst_deepinput.moc"
