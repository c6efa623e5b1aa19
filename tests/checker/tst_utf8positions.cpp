/*
 * Checks the class that turns byte offsets in UTF-8 into UTF-16 offsets, lines and columns. Its
 * use has a fixed order: add the offsets of interest, walk the text once, then ask for the results
 * at those offsets. One test compares hand-written cases; the other builds random texts and takes
 * the expected values from the decoded string.
 */
#include "textpositions.h"
#include "utf8positions.h"

#include <QRandomGenerator>
#include <QtTest>

// The walk that finds UTF-16 offsets, lines and columns of byte offsets in
// UTF-8, against what the decoded text gives: the UTF-16 offset of the same
// character and TextPositions' line and column there.

Q_DECLARE_METATYPE(LineColumn)

namespace {

// The byte offsets at which a character starts, and the end.
QVector<int> characterStarts(const QByteArray &bytes)
{
    // Continuation bytes have the form 10xxxxxx and are skipped, so C3 A4 followed by p gives 0, 2
    // and the end, 3. The bytes must be valid UTF-8.
    QVector<int> starts;
    for (int i = 0; i < bytes.size(); ++i) {
        if ((uchar(bytes[i]) & 0xC0) != 0x80)
            starts.append(i);
    }
    starts.append(bytes.size());
    return starts;
}

// Pieces of long lines: ASCII runs longer than the walk's blocks, line ends
// of every kind, characters of two, three and four bytes.
QByteArray randomText(QRandomGenerator &random)
{
    // Pieces can join into new cases, such as a lone carriage return followed by a line feed. The
    // NUL is built by count because a literal would give an empty array.
    static const QByteArray pieces[] = {
        "<p>",
        "abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789",
        "\n",
        "\r\n",
        "\r",
        "\r\r\n\n",
        "\xC3\xA4",
        "\xE2\x82\xAC",
        "\xF0\x9F\x98\x80",
        "\t",
        QByteArray(1, '\0')};
    QByteArray text;
    // The upper bound is exclusive: 1 to 59 pieces, so the text is never empty.
    const int count = random.bounded(1, 60);
    for (int i = 0; i < count; ++i)
        text += pieces[random.bounded(int(std::size(pieces)))];
    return text;
}

} // namespace

class Utf8PositionsTest : public QObject
{
    Q_OBJECT

private slots:
    void shouldGiveUtf16OffsetLineAndColumn_data();
    void shouldGiveUtf16OffsetLineAndColumn();
    void shouldAgreeWithDecodedTextAtEveryCharacter_data();
    void shouldAgreeWithDecodedTextAtEveryCharacter();
};

void Utf8PositionsTest::shouldGiveUtf16OffsetLineAndColumn_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("byteOffset");
    QTest::addColumn<int>("utf16Offset");
    QTest::addColumn<LineColumn>("lineColumn");

    // Lines and columns count from 1, offsets from 0.
    QTest::newRow("start") << QByteArray("<p>") << 0 << 0 << LineColumn{1, 1};
    QTest::newRow("end of the text") << QByteArray("ab") << 2 << 2 << LineColumn{1, 3};
    QTest::newRow("after a line feed") << QByteArray("a\n<b>") << 2 << 2 << LineColumn{2, 1};
    QTest::newRow("after a carriage return and line feed")
        << QByteArray("a\r\n<b>") << 3 << 3 << LineColumn{2, 1};
    QTest::newRow("after a lone carriage return")
        << QByteArray("a\r<b>") << 2 << 2 << LineColumn{2, 1};
    QTest::newRow("carriage return at the end") << QByteArray("a\r") << 2 << 2 << LineColumn{2, 1};
    QTest::newRow("line feed of a pair belongs to its line")
        << QByteArray("a\r\nb") << 2 << 2 << LineColumn{1, 3};
    QTest::newRow("two-byte character is one unit")
        << QByteArray("\xC3\xA4<p>") << 2 << 1 << LineColumn{1, 2};
    QTest::newRow("three-byte character is one unit")
        << QByteArray("\xE2\x82\xAC<p>") << 3 << 1 << LineColumn{1, 2};
    // Offsets count UTF-16 units but columns count characters, so the two drift apart after such a
    // character.
    QTest::newRow("four-byte character is two units and one column")
        << QByteArray("\xF0\x9F\x98\x80<p>") << 4 << 2 << LineColumn{1, 2};
    QTest::newRow("NUL is a character") << QByteArray("a\0b<", 4) << 3 << 3 << LineColumn{1, 4};
    // The text before < has 304 bytes. In UTF-16 that is 200 + 2 + 100 = 302 units, and in columns
    // 301 characters, which puts < in column 302.
    const QByteArray longLine = QByteArray(200, 'x') + "\xF0\x9F\x98\x80" + QByteArray(100, 'y');
    QTest::newRow("long line with a four-byte character")
        << longLine + "<" << longLine.size() << 302 << LineColumn{1, 302};
    const QByteArray manyLines = QByteArray("ab\n").repeated(100) + "\r" + QByteArray(70, 'z');
    QTest::newRow("many lines, then a lone carriage return and a long one")
        << manyLines + "<" << manyLines.size() << 371 << LineColumn{102, 71};
    // The carriage return is byte 63 and the line feed byte 64, so the pair lies across a multiple
    // of 64 and must still count as one line end.
    const QByteArray returnAtBlockEnd = QByteArray(63, 'a') + "\r\n" + QByteArray(80, 'b');
    QTest::newRow("carriage return and line feed across a block's end")
        << returnAtBlockEnd + "<" << returnAtBlockEnd.size() << 145 << LineColumn{2, 81};
}

void Utf8PositionsTest::shouldGiveUtf16OffsetLineAndColumn()
{
    QFETCH(QByteArray, text);
    QFETCH(int, byteOffset);
    QFETCH(int, utf16Offset);
    QFETCH(LineColumn, lineColumn);
    Utf8Positions positions(text.constData(), text.size());
    positions.add(byteOffset);
    positions.walk();
    QCOMPARE(positions.utf16Offset(byteOffset), utf16Offset);
    const LineColumn at = positions.lineColumnAt(byteOffset);
    QCOMPARE(at.line, lineColumn.line);
    QCOMPARE(at.column, lineColumn.column);
}

void Utf8PositionsTest::shouldAgreeWithDecodedTextAtEveryCharacter_data()
{
    QTest::addColumn<bool>("everyOffset");
    QTest::newRow("every character asked") << true;
    QTest::newRow("some characters asked") << false;
}

void Utf8PositionsTest::shouldAgreeWithDecodedTextAtEveryCharacter()
{
    QFETCH(bool, everyOffset);
    // Fixed seeds give the same texts on each run, so a failure can be repeated.
    QRandomGenerator random(everyOffset ? 31u : 32u);
    for (int round = 0; round < 300; ++round) {
        const QByteArray bytes = randomText(random);
        const QString text = QString::fromUtf8(bytes.constData(), bytes.size());
        const TextPositions expected(text);
        Utf8Positions positions(bytes.constData(), bytes.size());
        QVector<int> asked;
        for (int start : characterStarts(bytes)) {
            // Asking for about one character in eight makes the walk pass over long stretches
            // between offsets. The list may be empty, and then the round compares nothing.
            if (everyOffset || random.bounded(8) == 0)
                asked.append(start);
        }
        for (int byteOffset : asked)
            positions.add(byteOffset);
        positions.walk();
        for (int byteOffset : asked) {
            // The offset is at a character's start, so the prefix decodes whole and its length is
            // the UTF-16 offset.
            const int utf16 = QString::fromUtf8(bytes.constData(), byteOffset).size();
            QCOMPARE(positions.utf16Offset(byteOffset), utf16);
            const LineColumn at = positions.lineColumnAt(byteOffset);
            const LineColumn want = expected.lineColumnAt(utf16);
            // The text is printed before the comparisons because a failing QCOMPARE leaves the
            // function. Percent encoding keeps line ends and NULs readable.
            if (at.line != want.line || at.column != want.column)
                qWarning("bytes: %s, at byte %d", bytes.toPercentEncoding().constData(),
                         byteOffset);
            QCOMPARE(at.line, want.line);
            QCOMPARE(at.column, want.column);
        }
    }
}

QTEST_GUILESS_MAIN(Utf8PositionsTest)
#include "tst_utf8positions.moc"
