/*
 * Checks the exact bytes that JsonWriter gives. Each test makes a writer, calls it in document
 * order (begin, key, value, end) and takes the finished bytes with take(). Strings are tested in
 * both modes: the default, compared with bytes written out by hand and then parsed by Qt, and
 * AsQtWrites, compared with the output of QJsonDocument. The remaining rows hold sequences of
 * calls and look at where the commas fall.
 */
#include "codeunits.h"
#include "jsonwriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <climits>
#include <functional>

using JsonWrite = std::function<void(JsonWriter &)>;
// Lets a test column hold a function. The alias gives the macro a single name to work with, and
// the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(JsonWrite)

// The JSON text the writer gives: strings a client of any kind can read, or
// strings as Qt's own writer gives them; numbers, truth values, and the commas
// between members and elements.
class TestJsonWriter : public QObject
{
    Q_OBJECT

private slots:
    void shouldWriteStringsAsValidEscapedUtf8_data();
    void shouldWriteStringsAsValidEscapedUtf8();
    void shouldWriteStringsAsQtDoes_data();
    void shouldWriteStringsAsQtDoes();
    void shouldSeparateMembersAndElements_data();
    void shouldSeparateMembersAndElements();
};

namespace {

// Writes one string with no array or object around it, in the writer's default mode.
QByteArray stringValue(const QString &text)
{
    JsonWriter json;
    json.value(text);
    return json.take();
}

} // namespace

void TestJsonWriter::shouldWriteStringsAsValidEscapedUtf8_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("plain ASCII") << "div class=x" << QByteArray(R"("div class=x")");
    // A null string is written as an empty one, not as the JSON word null.
    QTest::newRow("empty") << QString() << QByteArray(R"("")");
    QTest::newRow("quotation mark and backslash") << R"(a"b\c)" << QByteArray(R"("a\"b\\c")");
    QTest::newRow("solidus stays as it is") << "</p>" << QByteArray(R"("</p>")");
    // The text is built from code units because a NUL in a plain literal would end it early.
    QTest::newRow("NUL") << codeUnits({'a', 0, 'b'}) << QByteArray(R"("a\u0000b")");
    // The default mode uses the long form even where JSON has a short one such as \n, with hex
    // digits in lower case.
    QTest::newRow("tab, line feed and carriage return")
        << "\t\n\r" << QByteArray(R"("\u0009\u000a\u000d")");
    QTest::newRow("escape, as in a terminal's title sequence")
        << "\x1b]0;pwned\x07" << QByteArray(R"("\u001b]0;pwned\u0007")");
    // The two sides of the border: 0x1f is escaped, and 0x20, the space, is written as it is.
    QTest::newRow("last C0 and first printable")
        << codeUnits({0x1f, 0x20}) << QByteArray(R"("\u001f ")");
    QTest::newRow("DEL") << codeUnits({0x7f}) << QByteArray(R"("\u007f")");
    // JSON would allow these characters unescaped, but the writer escapes 0x80 to 0x9f. 0xa0 is
    // past the range and comes out as its two UTF-8 bytes.
    QTest::newRow("C1 from first to last, and the first character after")
        << codeUnits({0x80, 0x85, 0x9b, 0x9f, 0xa0})
        << QByteArray(R"("\u0080\u0085\u009b\u009f)") + "\xc2\xa0\"";
    QTest::newRow("two-byte and three-byte characters")
        << QString::fromUtf8("\xc3\xa9\xe2\x82\xac") << QByteArray("\"\xc3\xa9\xe2\x82\xac\"");
    // The expected literal is split in two because the b would otherwise be read as one more hex
    // digit of \xbf.
    QTest::newRow("byte order mark inside the text") << codeUnits({'a', 0xfeff, 'b'})
                                                     << QByteArray("\"a\xef\xbb\xbf"
                                                                   "b\"");
    QTest::newRow("line and paragraph separators")
        << codeUnits({0x2028, 0x2029}) << QByteArray("\"\xe2\x80\xa8\xe2\x80\xa9\"");
    // The two units make one code point: 0x10000 + (0x3d << 10) + 0x200 = 0x1f600, written as four
    // bytes and not as three for each half.
    QTest::newRow("surrogate pair, an emoji")
        << codeUnits({0xd83d, 0xde00}) << QByteArray("\"\xf0\x9f\x98\x80\"");
    QTest::newRow("last code point")
        << codeUnits({0xdbff, 0xdfff}) << QByteArray("\"\xf4\x8f\xbf\xbf\"");
    // The lone half becomes U+FFFD, and the letter after it must not be swallowed as if it were
    // the second half.
    QTest::newRow("lone high surrogate before a letter") << codeUnits({0xd800, 'a'})
                                                         << QByteArray("\"\xef\xbf\xbd"
                                                                       "a\"");
    // There is no next unit to look at, so the search for a second half has to stop at the end of
    // the text.
    QTest::newRow("lone high surrogate at the end")
        << codeUnits({'a', 0xdbff}) << QByteArray("\"a\xef\xbf\xbd\"");
    QTest::newRow("lone low surrogate") << codeUnits({'a', 0xdc00, 'b'})
                                        << QByteArray("\"a\xef\xbf\xbd"
                                                      "b\"");
    // Neither unit pairs with the other, so each becomes a U+FFFD of its own.
    QTest::newRow("pair in the wrong order")
        << codeUnits({0xde00, 0xd83d}) << QByteArray("\"\xef\xbf\xbd\xef\xbf\xbd\"");
    // The first high surrogate is replaced alone. The second must still be free to pair with the
    // low one after it.
    QTest::newRow("two high surrogates, then a low one")
        << codeUnits({0xd83d, 0xd83d, 0xde00}) << QByteArray("\"\xef\xbf\xbd\xf0\x9f\x98\x80\"");
}

void TestJsonWriter::shouldWriteStringsAsValidEscapedUtf8()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    const QByteArray written = stringValue(text);
    QCOMPARE(written, expected);
    QJsonParseError error{};
    // The brackets are needed because Qt's parser expects an array or an object at the top.
    QJsonDocument::fromJson("[" + written + "]", &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
}

void TestJsonWriter::shouldWriteStringsAsQtDoes_data()
{
    QTest::addColumn<QVector<QString>>("texts");

    QVector<QString> alone;
    // The counter is an int because a 16-bit one would wrap to 0 after 0xffff and the loop would
    // not end. The letters on both sides keep a surrogate from meeting another.
    for (int unit = 0; unit <= 0xffff; ++unit)
        alone.append(codeUnits({'x', char16_t(unit), 'y'}));
    // All 65536 texts share one row, since a row for each would swamp the test's output.
    QTest::newRow("every code unit alone, lone surrogates too") << alone;
    QTest::newRow("surrogates in pairs and out of them") << QVector<QString>{
        codeUnits({0xd83d, 0xde00}), codeUnits({0xdbff, 0xdfff, 'a'}), codeUnits({0xde00, 0xd83d}),
        codeUnits({'a', 0xd800}), codeUnits({0xd800, 0xd800, 0xdc00})};
    QTest::newRow("words") << QVector<QString>{QString(), "<p class=\"a\\b\">", "\r\n\t"};
}

void TestJsonWriter::shouldWriteStringsAsQtDoes()
{
    QFETCH(QVector<QString>, texts);
    for (const QString &text : texts) {
        JsonWriter json(JsonWriter::Strings::AsQtWrites);
        json.beginArray();
        json.value(text);
        json.endArray();
        // QJsonDocument holds no bare string, so both sides wrap the text in an array. The compact
        // form adds no white space, so the bytes can be compared directly.
        const QByteArray byQt = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        QCOMPARE(json.take(), byQt);
    }
}

void TestJsonWriter::shouldSeparateMembersAndElements_data()
{
    // Holds the calls to make, which the test runs on a new writer.
    QTest::addColumn<JsonWrite>("write");
    QTest::addColumn<QByteArray>("expected");

    // The one comma falls between the two inner values. There is none after an opening bracket or
    // before a closing one.
    QTest::newRow("empty object and array") << JsonWrite([](JsonWriter &json) {
        json.beginArray();
        json.beginObject();
        json.endObject();
        json.beginArray();
        json.endArray();
        json.endArray();
    }) << QByteArray("[{},[]]");
    QTest::newRow("members of every kind")
        << JsonWrite([](JsonWriter &json) {
               // Within an object the comma goes before a key, not between a key and its value. A
               // nested array or object counts as a value like any other.
               json.beginObject();
               json.key(QLatin1String("a"));
               json.value(1);
               json.key(QLatin1String("b"));
               json.value(QStringLiteral("x"));
               json.key(QLatin1String("c"));
               json.beginArray();
               json.endArray();
               json.key(QLatin1String("d"));
               json.beginObject();
               json.endObject();
               json.key(QLatin1String("e"));
               json.value(true);
               json.key(QLatin1String("f"));
               json.value(false);
               json.key(QLatin1String("g"));
               // A Latin-1 string: the byte 0xe4 is ä and has to come out as the two bytes c3 a4,
               // and the quotation mark is escaped as in other strings.
               json.value(QLatin1String("l\xe4\"t"));
               json.key(QLatin1String("h"));
               // The text goes in unchanged, quotation marks and all, so the caller must pass
               // finished JSON. Only the separators around it are the writer's work.
               json.rawValue(R"({"made":[1]})");
               json.endObject();
           })
        << QByteArray("{\"a\":1,\"b\":\"x\",\"c\":[],\"d\":{},\"e\":true,\"f\":false,"
                      "\"g\":\"l\xc3\xa4\\\"t\",\"h\":{\"made\":[1]}}");
    // After two objects close, the next one in the array needs a comma, while the first key inside
    // it needs none. The writer has to get this right at each depth.
    QTest::newRow("objects in an array, nested") << JsonWrite([](JsonWriter &json) {
        json.beginArray();
        for (int i = 0; i < 3; ++i) {
            json.beginObject();
            json.key(QLatin1String("n"));
            json.beginObject();
            json.key(QLatin1String("i"));
            json.value(i);
            json.endObject();
            json.endObject();
        }
        json.endArray();
    }) << QByteArray(R"([{"n":{"i":0}},{"n":{"i":1}},{"n":{"i":2}}])");
    QTest::newRow("numbers at their limits") << JsonWrite([](JsonWriter &json) {
        json.beginArray();
        json.value(0);
        json.value(-1);
        json.value(INT_MAX);
        // INT_MIN has no positive counterpart in an int, so writing a minus sign and then the
        // negated value would overflow.
        json.value(INT_MIN);
        json.endArray();
    }) << QByteArray("[0,-1,2147483647,-2147483648]");
}

void TestJsonWriter::shouldSeparateMembersAndElements()
{
    QFETCH(JsonWrite, write);
    QFETCH(QByteArray, expected);
    JsonWriter json;
    // The calls in a row must close all they open, since take() is called right after them.
    write(json);
    QCOMPARE(json.take(), expected);
}

QTEST_GUILESS_MAIN(TestJsonWriter)
#include "tst_jsonwriter.moc"
