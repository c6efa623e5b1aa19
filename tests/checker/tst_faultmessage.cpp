/*
 * Checks the sentence that faultMessage() makes of a fault, against full expected strings. The
 * first test varies the tag's text around the limit of sixty code units. The second builds faults
 * whose related tags are looked up in one small shared text, and asks for each sentence twice:
 * with the text's positions, which add line and column, and without them.
 */
#include "fault.h"
#include "textpositions.h"

#include <QtTest>

// The sentence of a fault as every output shows it: the tag on one line, cut
// to its first sixty code units, never in the middle of a character.
class TestFaultMessage : public QObject
{
    Q_OBJECT

private slots:
    void shouldNameTheTagOnOneShortLine_data();
    void shouldNameTheTagOnOneShortLine();
    void shouldNameTheRelatedTagsWithTheirPlaces_data();
    void shouldNameTheRelatedTagsWithTheirPlaces();
};

namespace {

// Takes two of the sixty units, so a cut by units alone could split it.
const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80"); // one character, two code units

} // namespace

void TestFaultMessage::shouldNameTheTagOnOneShortLine_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("message");

    QTest::newRow("short tag as it is") << "<foo class=\"x\">"
                                        << "Tag <foo class=\"x\"> is in neither tag list.";
    // Each control character becomes a blank of its own and runs are not merged: the three after
    // "foo" give three blanks.
    QTest::newRow("line ends and tabs become blanks")
        << "<foo\r\n\ta\nb\rc>"
        << "Tag <foo   a b c> is in neither tag list.";
    // 58 letters and the two brackets make exactly sixty, which still needs no cut.
    QTest::newRow("sixty code units in full")
        << "<" + QString(58, 'a') + ">"
        << "Tag <" + QString(58, 'a') + "> is in neither tag list.";
    // Of 72 units the first sixty stay, '<' and 59 letters, and the dots come on top of them.
    QTest::newRow("longer tag cut at sixty")
        << "<" + QString(70, 'a') + ">"
        << "Tag <" + QString(59, 'a') + "... is in neither tag list.";
    // 1 + 57 + 2 = 60: the emoji's second unit is the last one that fits.
    QTest::newRow("emoji that ends at the cut is kept")
        << "<" + QString(57, 'a') + emoji + "b>"
        << "Tag <" + QString(57, 'a') + emoji + "... is in neither tag list.";
    // The emoji would take units 60 and 61, so the cut moves back to 59 units.
    QTest::newRow("emoji that the cut would split is left out whole")
        << "<" + QString(58, 'a') + emoji + "b>"
        << "Tag <" + QString(58, 'a') + "... is in neither tag list.";
}

void TestFaultMessage::shouldNameTheTagOnOneShortLine()
{
    QFETCH(QString, tag);
    QFETCH(QString, message);
    // The last two fields are the related tags, empty here, so that the sentence is about the tag
    // alone.
    const Fault fault{FaultKind::UnknownTag, 0, int(tag.size()), tag, {}, {}};
    QCOMPARE(faultMessage(fault), message);
}

// A text whose tags stand on lines of their own, after a character outside
// the BMP: columns count characters.
const QString relatedText = QString::fromUtf8("<div>\n<p>x\n\xf0\x9f\x98\x80<blockquote>\n</p>");

// The places come from relatedText: <div> is at 1:1, <p> at 2:1, <blockquote> at 3:2 and </p> at
// 4:1. The emoji before <blockquote> is two code units but one column, hence 2 and not 3.
void TestFaultMessage::shouldNameTheRelatedTagsWithTheirPlaces_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("endedBy"); // the related tags, found in the text; empty: none
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("withPlaces");
    QTest::addColumn<QString>("withoutPlaces");

    QTest::newRow("stray closing tag: the element and what ended it")
        << int(FaultKind::StrayClosingTag) << "</p>" << "<blockquote>" << "<p>"
        << "Closing tag </p> closes no open element: <p> (2:1) was ended by <blockquote> (3:2)."
        << "Closing tag </p> closes no open element.";
    // With no related tags there is nothing to place, so both sentences are the same.
    QTest::newRow("stray closing tag of an element never opened")
        << int(FaultKind::StrayClosingTag) << "</p>" << QString() << QString()
        << "Closing tag </p> closes no open element."
        << "Closing tag </p> closes no open element.";
    QTest::newRow("omitted end tag and the tag that ends it")
        << int(FaultKind::OmittedEndTag) << "<p>" << "<blockquote>" << QString()
        << "Element <p> has no end tag; <blockquote> (3:2) ends it."
        << "Element <p> has no end tag.";
    QTest::newRow("omitted end tag at the end of the text")
        << int(FaultKind::OmittedEndTag) << "<p>" << QString() << QString()
        << "Element <p> has no end tag." << "Element <p> has no end tag.";
    QTest::newRow("unclosed element and its ender")
        << int(FaultKind::UnclosedElement) << "<div>" << "</p>" << QString()
        << "Element <div> is not closed; </p> (4:1) ends it." << "Element <div> is not closed.";
    QTest::newRow("merged start tag and the open element")
        << int(FaultKind::MergedStartTag) << "<blockquote>" << QString() << "<div>"
        << "Start tag <blockquote> opens no element: HTML merges it into <div> (1:1)."
        << "Start tag <blockquote> opens no element: HTML merges it into the one already open.";
    // If the tag were filled in first and the result filled in again, its %2 would be replaced by
    // the next value. This tag does not occur in the text, which does no harm, as the sentence
    // gives no place for the fault's own tag.
    QTest::newRow("a tag holding %2 is never filled in again")
        << int(FaultKind::OmittedEndTag) << "<p%2>" << "<blockquote>" << QString()
        << "Element <p%2> has no end tag; <blockquote> (3:2) ends it."
        << "Element <p%2> has no end tag.";
}

void TestFaultMessage::shouldNameTheRelatedTagsWithTheirPlaces()
{
    QFETCH(int, kind);
    QFETCH(QString, tag);
    QFETCH(QString, endedBy);
    QFETCH(QString, element);
    QFETCH(QString, withPlaces);
    QFETCH(QString, withoutPlaces);
    // Finds a related tag by its first occurrence, so a name used in the table must stand only
    // once in relatedText. An empty name gives a tag that does not exist.
    const auto related = [](const QString &name) {
        return name.isEmpty() ? RelatedTag()
                              : RelatedTag{int(relatedText.indexOf(name)), int(name.size()), name};
    };
    // The order is endedBy before element, as in the columns; swapped, the sentences would name
    // the wrong tags.
    const Fault fault{FaultKind(kind), int(relatedText.indexOf(tag)), int(tag.size()), tag,
                      related(endedBy), related(element)};
    const TextPositions positions(relatedText);
    QCOMPARE(faultMessage(fault, &positions), withPlaces);
    // Without positions the sentence leaves out the related tags along with their places.
    QCOMPARE(faultMessage(fault), withoutPlaces);
}

QTEST_GUILESS_MAIN(TestFaultMessage)
#include "tst_faultmessage.moc"
