#include "bytecolumns.h"
#include "codeunits.h"
#include "directives.h"
#include "faultpoints.h"
#include "protocolpositions.h"
#include "textpositions.h"
#include "utf8positions.h"

#include <QtTest>

// One place in a text, asked of every counter of positions the programs
// have: the text positions of the reports, the language server's protocol
// positions, the byte columns for vim, the points of a check of UTF-8 bytes
// and the directives' own walk. Each must give what the text says, counted
// literally: a line ends at LF, CR LF or a lone CR; a column counts
// characters (a tab, a surrogate pair or a lone surrogate is one), or, in
// bytes, the line's text before it as UTF-8 (a lone surrogate written as
// U+FFFD).
class TestPositions : public QObject
{
    Q_OBJECT

private slots:
    void shouldGiveEveryCounterTheSamePlace_data();
    void shouldGiveEveryCounterTheSamePlace();
};

namespace {

const QString directive = QStringLiteral("<!-- brackwise-disable-line -->");

struct Literal
{
    int line = 1;
    int lineStart = 0; // UTF-16 offset
    int column = 1;
    int codePoints = 0;
    int byteColumn = 1;
};

bool pairAt(const QString &text, int i)
{
    return text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
}

int utf8Size(const QString &text, int from, int to)
{
    int bytes = 0;
    for (int i = from; i < to; ++i) {
        const char16_t u = text.at(i).unicode();
        if (pairAt(text, i)) {
            bytes += 4;
            ++i;
        } else {
            bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : 3; // a lone surrogate as U+FFFD
        }
    }
    return bytes;
}

Literal literalPlace(const QString &text, int offset)
{
    Literal place;
    for (int i = 0; i < offset; ++i) {
        const QChar c = text.at(i);
        const bool lineEnd =
            c == '\n' || (c == '\r' && (i + 1 >= text.size() || text.at(i + 1) != '\n'));
        ++place.codePoints;
        if (pairAt(text, i))
            ++i;
        if (lineEnd) {
            ++place.line;
            place.lineStart = i + 1;
        }
    }
    for (int i = place.lineStart; i < offset; ++i) {
        ++place.column;
        if (pairAt(text, i))
            ++i;
    }
    place.byteColumn = utf8Size(text, place.lineStart, offset) + 1;
    return place;
}

bool isWellFormed(const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        if (pairAt(text, i))
            ++i;
        else if (text.at(i).isSurrogate())
            return false;
    }
    return true;
}

} // namespace

void TestPositions::shouldGiveEveryCounterTheSamePlace_data()
{
    QTest::addColumn<QString>("before"); // the text before the place

    const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80");
    QTest::newRow("a tab") << "<p>\t";
    QTest::newRow("lines that end at a lone CR") << "a\rb\r\r\t";
    QTest::newRow("lines that end at CR LF and LF") << "a\r\nb\n\r\n";
    QTest::newRow("a lone low surrogate") << codeUnits({'a', 0xdc00, '\t'});
    QTest::newRow("a lone high surrogate") << codeUnits({'x', 0xd800, 'y'});
    QTest::newRow("a lone low surrogate after a pair") << emoji + codeUnits({0xdc00, 'z'});
    QTest::newRow("a lone surrogate on the line before") << codeUnits({0xd83d, '\r', ' '});
    QTest::newRow("a surrogate pair and a tab") << emoji + "\t";
    QTest::newRow("two-byte and three-byte characters")
        << QString::fromUtf8("\xc3\xa9\xe2\x82\xac\t");
}

void TestPositions::shouldGiveEveryCounterTheSamePlace()
{
    QFETCH(QString, before);
    const QString text = before + directive + "\n";
    const int offset = before.size();
    const Literal expected = literalPlace(text, offset);
    const LineColumn expectedAt{expected.line, expected.column};
    const QVector<Fault> faults{
        {FaultKind::UnknownTag, offset, int(directive.size()), directive, {}, {}}};

    const TextPositions positions(text);
    QCOMPARE(positions.lineColumnAt(offset), expectedAt);
    QCOMPARE(positions.codePointOffset(offset), expected.codePoints);

    const ProtocolPosition protocol = ProtocolPositions(text).positionAt(offset);
    QCOMPARE(protocol.line, expected.line - 1);
    QCOMPARE(protocol.character, offset - expected.lineStart);

    QCOMPARE(ByteColumns(faults, text, positions).lineColumnAt(offset).column, expected.byteColumn);

    const QVector<Directive> found = findDirectives(text);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().start, (TextPoint{offset, expectedAt, expected.codePoints}));

    if (!isWellFormed(text))
        return; // no UTF-8 holds the text
    const QByteArray bytes = text.toUtf8();
    const int byteOffset = bytes.indexOf(directive.toUtf8());
    Utf8Positions walk(bytes.constData(), int(bytes.size()));
    walk.add(byteOffset, true);
    walk.walk();
    QCOMPARE(walk.utf16Offset(byteOffset), offset);
    QCOMPARE(walk.lineColumnAt(byteOffset), expectedAt);
    const FaultPoints points(walk.takeListedPoints());
    QCOMPARE(points.lineColumnAt(offset), expectedAt);
    QCOMPARE(points.codePointOffset(offset), expected.codePoints);
    QCOMPARE(
        ByteColumns(faults, bytes.constData(), bytes.size(), points).lineColumnAt(offset).column,
        expected.byteColumn);
    const QVector<Directive> foundInBytes = findDirectives(bytes.constData(), int(bytes.size()));
    QCOMPARE(foundInBytes.size(), 1);
    QCOMPARE(foundInBytes.first().start, (TextPoint{offset, expectedAt, expected.codePoints}));
}

QTEST_GUILESS_MAIN(TestPositions)
#include "tst_positions.moc"
