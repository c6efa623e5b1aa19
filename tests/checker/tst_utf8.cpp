/*
 * Checks the UTF-8 validity test on a table of byte strings, each with the expected answer. The
 * same answer is then asked of Qt by decoding the bytes and encoding them again, so a wrong entry
 * in the table fails too. A separate test covers pieces of text that begin with U+FEFF.
 */
#include "utf8.h"

#include <QtTest>

// The validity test against Qt's decoder: valid exactly when Qt decodes the
// bytes without a replacement character, so that the byte path and the
// decoding path give the same text.

class Utf8Test : public QObject
{
    Q_OBJECT

private slots:
    void shouldAgreeWithQtDecoder_data();
    void shouldAgreeWithQtDecoder();
    void shouldKeepLeadingZeroWidthNoBreakSpaceInPieces();
};

void Utf8Test::shouldAgreeWithQtDecoder_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");

    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("ASCII beyond a vector") << QByteArray(100, 'a') << true;
    // The length is given because the constructor would otherwise stop at the first NUL; the rows
    // for UTF-16 and UTF-32 marks need it too.
    QTest::newRow("NUL") << QByteArray("a\0b", 3) << true;
    QTest::newRow("two bytes") << QByteArray("\xC3\xA4") << true;
    QTest::newRow("three bytes") << QByteArray("\xE2\x82\xAC") << true;
    QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x98\x80") << true;
    QTest::newRow("last code point") << QByteArray("\xF4\x8F\xBF\xBF") << true;
    QTest::newRow("noncharacter U+FFFF") << QByteArray("\xEF\xBF\xBF") << true;
    // The mark must not come first here: Qt drops it at the start, so valid bytes would not
    // survive the round trip.
    QTest::newRow("U+FEFF inside") << QByteArray("a\xEF\xBB\xBF") << true;
    QTest::newRow("cut two-byte") << QByteArray("a\xC3") << false;
    QTest::newRow("cut four-byte") << QByteArray("\xF0\x9F\x98") << false;
    QTest::newRow("cut after a long ASCII run") << QByteArray(40, 'a') + "\xE2\x82" << false;
    QTest::newRow("stray continuation") << QByteArray("\x80") << false;
    QTest::newRow("overlong two-byte") << QByteArray("\xC0\xAF") << false;
    QTest::newRow("overlong three-byte") << QByteArray("\xE0\x80\xAF") << false;
    QTest::newRow("overlong four-byte") << QByteArray("\xF0\x80\x80\xAF") << false;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
    // These bytes would decode to 0x110000, one past the last code point.
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::newRow("five-byte form") << QByteArray("\xF8\x88\x80\x80\x80") << false;
    QTest::newRow("byte 0xFF") << QByteArray("\xFF") << false;
    QTest::newRow("UTF-16LE mark") << QByteArray("\xFF\xFE<\0", 4) << false;
    QTest::newRow("UTF-16BE mark") << QByteArray("\xFE\xFF\0<", 4) << false;
    QTest::newRow("UTF-32LE mark") << QByteArray("\xFF\xFE\0\0", 4) << false;
    QTest::newRow("UTF-32BE mark") << QByteArray("\0\0\xFE\xFF", 4) << false;
    QTest::newRow("continuation missing") << QByteArray("\xE2\x28\xA1") << false;
}

void Utf8Test::shouldAgreeWithQtDecoder()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(Utf8::isValid(bytes.constData(), bytes.size()), valid);
    const QString decoded = QString::fromUtf8(bytes.constData(), bytes.size());
    // A bad byte decodes to U+FFFD, which encodes as EF BF BD, so the result differs from the
    // input: a lone 80 comes back as three bytes.
    QCOMPARE(decoded.toUtf8() == bytes, valid);
}

// Decoding drops a byte-order mark at the start of a text, but a tag's name is
// a piece of the text, where U+FEFF is a character.
void Utf8Test::shouldKeepLeadingZeroWidthNoBreakSpaceInPieces()
{
    const QByteArray name("\xEF\xBB\xBFp");
    // The view points into the byte array, which has to outlive it.
    const UnitView<uchar> piece{reinterpret_cast<const uchar *>(name.constData()), name.size()};
    QCOMPARE(Utf8::toQString(piece), QString(QChar(0xFEFF)) + QLatin1Char('p'));
    QVERIFY(Utf8::startsWithByteOrderMark(name.constData(), name.size()));
}

QTEST_GUILESS_MAIN(Utf8Test)
#include "tst_utf8.moc"
