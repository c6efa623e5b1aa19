/*
 * Checks ProtocolPositions in both directions: positionAt turns an offset into a line and
 * character, offsetAt turns a position back into an offset. Most rows share one small text with
 * all three kinds of line end, so their numbers can be checked against the same line starts. The
 * way back also takes positions that lie outside the text, which must land on the nearest sensible
 * offset instead of failing.
 */
#include "codeunits.h"
#include "protocolpositions.h"

#include <QtTest>

// Lets the type be a column of a test table, whose values are stored as metatypes.
Q_DECLARE_METATYPE(ProtocolPosition)

// Offsets to protocol positions and back: lines from 0 that end at LF, CRLF
// or a lone CR, characters in UTF-16 code units.
class TestProtocolPositions : public QObject
{
    Q_OBJECT

private slots:
    void shouldGivePositionOfOffset_data();
    void shouldGivePositionOfOffset();
    void shouldGiveOffsetOfPosition_data();
    void shouldGiveOffsetOfPosition();
};

namespace {

ProtocolPosition at(int line, int character)
{
    return {line, character};
}

// Its lines start at offsets 0, 3, 7 and 10, and its length is 12. The LF is at 2, the CRLF at 5
// and 6, the lone CR at 9.
const QString mixedEnds = QStringLiteral("ab\ncd\r\nef\rgh");

} // namespace

void TestProtocolPositions::shouldGivePositionOfOffset_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<ProtocolPosition>("position");

    QTest::newRow("start of the text") << mixedEnds << 0 << at(0, 0);
    QTest::newRow("on the first line's LF") << mixedEnds << 2 << at(0, 2);
    QTest::newRow("after an LF") << mixedEnds << 3 << at(1, 0);
    // A line's end belongs to the line it closes: 5 less the line start 3 is character 2.
    QTest::newRow("on the CR of a CRLF") << mixedEnds << 5 << at(1, 2);
    QTest::newRow("after a CRLF") << mixedEnds << 7 << at(2, 0);
    QTest::newRow("after a lone CR") << mixedEnds << 10 << at(3, 0);
    // The offset one past the last character is valid, as an end of a range needs it.
    QTest::newRow("end of the text") << mixedEnds << 12 << at(3, 2);
    QTest::newRow("empty text") << QString() << 0 << at(0, 0);
    QTest::newRow("text ending in a line end") << QStringLiteral("a\n") << 2 << at(1, 0);
    QTest::newRow("an emoji counts two code units")
        << "x" + codeUnits({0xd83d, 0xde00}) + "<p>" << 3 << at(0, 3);
    QTest::newRow("non-ASCII letters count one each")
        << QString::fromUtf8("\xc3\xa4\xc3\xb6\n\xc3\xbc<p>") << 4 << at(1, 1);
}

void TestProtocolPositions::shouldGivePositionOfOffset()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(ProtocolPosition, position);
    const ProtocolPosition found = ProtocolPositions(text).positionAt(offset);
    // Compared one by one, so that a failure shows which of the two numbers is off.
    QCOMPARE(found.line, position.line);
    QCOMPARE(found.character, position.character);
}

void TestProtocolPositions::shouldGiveOffsetOfPosition_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<ProtocolPosition>("position");
    QTest::addColumn<int>("offset");

    QTest::newRow("start of the text") << mixedEnds << at(0, 0) << 0;
    QTest::newRow("inside the line after an LF") << mixedEnds << at(1, 1) << 4;
    QTest::newRow("end of a line, before its CRLF") << mixedEnds << at(1, 2) << 5;
    // A character past the end is held to its line: 3 + 9 would be 12, yet the answer is 5, before
    // the CR and not between CR and LF.
    QTest::newRow("past a line's end: before its CRLF") << mixedEnds << at(1, 9) << 5;
    QTest::newRow("past a line's end: before its LF") << mixedEnds << at(0, 3) << 2;
    QTest::newRow("past a line's end: before its lone CR") << mixedEnds << at(2, 5) << 9;
    QTest::newRow("the line after a lone CR") << mixedEnds << at(3, 1) << 11;
    QTest::newRow("past the last line's end") << mixedEnds << at(3, 7) << 12;
    QTest::newRow("a line past the last") << mixedEnds << at(4, 0) << 12;
    // Sums such as line + 1 or line start + character would overflow int here, so the limits have
    // to be applied first.
    QTest::newRow("far past every line") << mixedEnds << at(INT_MAX, INT_MAX) << 12;
    QTest::newRow("negative line and character") << mixedEnds << at(-1, -5) << 0;
    // Held to the start of its own line, 7, and not counted back into the line before.
    QTest::newRow("negative character on a later line") << mixedEnds << at(2, -1) << 7;
    QTest::newRow("empty text") << QString() << at(0, 3) << 0;
    QTest::newRow("the empty line after a final line end")
        << QStringLiteral("a\r\n") << at(1, 4) << 3;
    QTest::newRow("code units after an emoji")
        << codeUnits({0xd83d, 0xde00}) + "<p>" << at(0, 3) << 3;
}

void TestProtocolPositions::shouldGiveOffsetOfPosition()
{
    QFETCH(QString, text);
    QFETCH(ProtocolPosition, position);
    QFETCH(int, offset);
    // offsetAt is given the text again; it has to be the same one the object was built from.
    QCOMPARE(ProtocolPositions(text).offsetAt(text, position), offset);
}

QTEST_GUILESS_MAIN(TestProtocolPositions)
#include "tst_protocolpositions.moc"
