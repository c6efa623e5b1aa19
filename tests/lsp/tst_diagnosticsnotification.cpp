/*
 * Writes notifications with diagnosticsNotification and clearedDiagnosticsNotification, parses the
 * bytes back and compares them with a reference made of Qt JSON objects. Each row gives a URI, a
 * tag and whether the document is open; the tag is set into a page of mixed line ends, and faults
 * are placed on and around it. Before parsing, the raw bytes are checked for valid UTF-8 and for
 * unescaped control characters, which the parsed value would no longer show. The reference has its
 * lone surrogates replaced first, the one point where the two are meant to differ.
 */
#include "codeunits.h"
#include "diagnostics.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextCodec>
#include <QtTest>

#include <optional>

// The publishDiagnostics notification, written without Qt's JSON objects,
// against the same notification built the plain way with them: a client must
// read the same value, whatever the tags hold.
class TestDiagnosticsNotification : public QObject
{
    Q_OBJECT

private slots:
    void shouldReadAsTheNotificationBuiltWithQtJson_data();
    void shouldReadAsTheNotificationBuiltWithQtJson();
};

namespace {

// The plain way: every diagnostic a Qt JSON object, the message a document.
QJsonObject positionObject(ProtocolPosition position)
{
    return {{"line", position.line}, {"character", position.character}};
}

// Without a version the member is left out altogether, as the notification for a closed document
// has none.
QJsonObject builtNotification(const QString &uri, std::optional<int> version,
                              const QVector<Fault> &faults, const ProtocolPositions &positions,
                              const QVector<bool> &fixable)
{
    QJsonArray diagnostics;
    for (int i = 0; i < faults.size(); ++i) {
        const Fault &fault = faults.at(i);
        // The end is the position just after the fault's last code unit, so a fault of length 0
        // gives an empty range.
        const QJsonObject range{
            {"start", positionObject(positions.positionAt(fault.offset))},
            {"end", positionObject(positions.positionAt(fault.offset + fault.length))}};
        // In the protocol severity 1 is an error and 2 a warning. The "tag" under "data" is the
        // whole tag, however much of it the message shows.
        diagnostics.append(
            QJsonObject{{"range", range},
                        {"severity", SeverityTable().isWarning(fault.kind) ? 2 : 1},
                        {"source", "brackwise"},
                        {"code", faultKindName(fault.kind)},
                        {"message", faultMessage(fault)},
                        {"data", QJsonObject{{"fixable", fixable.value(i)}, {"tag", fault.tag}}}});
    }
    QJsonObject params{{"uri", uri}, {"diagnostics", diagnostics}};
    if (version)
        params.insert("version", *version);
    return {{"jsonrpc", "2.0"}, {"method", "textDocument/publishDiagnostics"}, {"params", params}};
}

// What a client reads from Qt's text of a message.
QJsonObject asRead(const QJsonObject &message)
{
    // Going through text and back gives the reference the form that parsing gives the written
    // bytes, so the two can be compared as values.
    return QJsonDocument::fromJson(QJsonDocument(message).toJson(QJsonDocument::Compact)).object();
}

// Qt writes a lone surrogate as a \uD800 escape, which strict clients refuse;
// the writer puts U+FFFD in its place.
QString withLoneSurrogatesReplaced(const QString &text)
{
    QString valid = text;
    for (int i = 0; i < valid.size(); ++i) {
        // A high surrogate counts as paired only when a low one follows directly; the bound keeps
        // a high one at the very end from reading past the string. So d83d de00 stays as it is,
        // and d800 'x' dfff becomes fffd 'x' fffd.
        const bool pairStart = valid.at(i).isHighSurrogate() && i + 1 < valid.size() &&
                               valid.at(i + 1).isLowSurrogate();
        if (pairStart)
            ++i;
        else if (valid.at(i).isSurrogate())
            valid[i] = QChar::ReplacementCharacter;
    }
    return valid;
}

// Walks arrays and objects down to their strings. Member names are left alone, since the
// reference's names are plain ASCII literals; numbers, booleans and null pass through.
QJsonValue withLoneSurrogatesReplaced(const QJsonValue &value)
{
    if (value.isString())
        return withLoneSurrogatesReplaced(value.toString());
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue &element : value.toArray())
            array.append(withLoneSurrogatesReplaced(element));
        return array;
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto member = object.begin(); member != object.end(); ++member)
            member.value() = withLoneSurrogatesReplaced(member.value());
        return object;
    }
    return value;
}

bool isValidUtf8(const QByteArray &bytes)
{
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    // invalidChars counts malformed sequences, and remainingChars is above 0 when the bytes stop
    // in the middle of a character.
    return state.invalidChars == 0 && state.remainingChars == 0;
}

// Whether a C0, DEL or C1 character stands unescaped in the UTF-8 text.
bool hasRawControlCharacter(const QByteArray &bytes)
{
    for (int i = 0; i < bytes.size(); ++i) {
        // Where char is signed, a byte such as 0xc2 would be negative and match none of the
        // comparisons below.
        const auto byte = uchar(bytes.at(i));
        // U+0080 to U+009F are written c2 80 to c2 9f. The second byte alone proves nothing: the
        // emoji f0 9f 98 80 holds three bytes of that range and no control character.
        const bool isC1 = byte == 0xc2 && i + 1 < bytes.size() && uchar(bytes.at(i + 1)) >= 0x80 &&
                          uchar(bytes.at(i + 1)) <= 0x9f;
        if (byte < 0x20 || byte == 0x7f || isC1)
            return true;
    }
    return false;
}

// Every kind of fault on the tag, over lines that end in LF, CRLF and CR and
// hold an astral character, so that positions are not all on line 0.
QVector<Fault> faultsOn(const QString &text, const QString &tag)
{
    const int at = text.indexOf(tag);
    const int length = int(tag.size());
    // The faults need not be true of the page; they are chosen for their places. They include one
    // that runs a unit past the tag, one that ends with the text, one from 2 to 6 that spans the
    // emoji's two code units, and an empty one.
    return {{FaultKind::UnknownTag, at, length, tag, {}, {}},
            {FaultKind::StrayClosingTag, at + 1, length, tag, {}, {}},
            {FaultKind::UnclosedElement, 0, 3, tag, {}, {}},
            {FaultKind::UnterminatedTag, int(text.size()) - 1, 1, QStringLiteral("<"), {}, {}},
            {FaultKind::UnclosedComment, 2, 4, QStringLiteral("<!--"), {}, {}},
            {FaultKind::UnclosedInstruction, at, 0, tag, {}, {}}};
}

QString pageAround(const QString &tag)
{
    // The page ends in '<', the character on which faultsOn puts its unterminated tag.
    return QString::fromUtf8("<p>\xf0\x9f\x98\x80 one\r\ntwo\rthree ") + tag +
           QStringLiteral(" four\nfive <");
}

} // namespace

void TestDiagnosticsNotification::shouldReadAsTheNotificationBuiltWithQtJson_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("open");

    const QString uri = QStringLiteral("file:///site/page.html");
    QString allControls;
    // Starts at 0, so the tag also holds a NUL, as well as line ends, which move the end of its
    // range to a later line.
    for (char16_t unit = 0; unit < 0x20; ++unit)
        allControls.append(QChar(unit));
    allControls += codeUnits({0x7f, 0x80, 0x85, 0x9f});

    QTest::newRow("plain tag") << uri << "<foo>" << true;
    QTest::newRow("quotes and backslashes") << uri << R"(<a title="x\"y" b='\\'>)" << true;
    QTest::newRow("every control character") << uri << "<x" + allControls + ">" << true;
    // ESC and BEL would act on a terminal that shows the message raw, so they have to arrive as
    // escapes.
    QTest::newRow("escape sequence that sets a terminal's title")
        << uri << "<\x1b]0;pwned\x07x>" << true;
    QTest::newRow("non-ASCII letters and an emoji")
        << uri << QString::fromUtf8("<\xc3\xa9l\xc3\xa9ment \xe6\xbc\xa2\xf0\x9f\x98\x80>") << true;
    QTest::newRow("byte order mark, line and paragraph separators")
        << uri << "<" + codeUnits({0xfeff, 'b', 0x2028, 0x2029}) + ">" << true;
    QTest::newRow("lone high and low surrogates")
        << uri << "<" + codeUnits({0xd800, 'x', 0xdfff}) + ">" << true;
    // The '<' and 58 letters fill units 0 to 58, so the emoji's halves are units 59 and 60. A cut
    // after 60 units would part them and leave a lone surrogate.
    QTest::newRow("emoji where the sentence's length limit falls")
        << uri << "<" + QString(58, QLatin1Char('a')) + codeUnits({0xd83d, 0xde00}) + "b>" << true;
    QTest::newRow("tag longer than the sentence shows")
        << uri << "<" + QString(200, QLatin1Char('z')) + ">" << true;
    QTest::newRow("URI with quotes, controls and non-ASCII")
        << QString::fromUtf8("file:///a \"b\"\\\x01/\xc3\xa9t\xc3\xa9.html") << "<foo>" << true;
    // For a closed document the tag only goes into the page, as no faults are made from it.
    QTest::newRow("closed document") << uri << "<foo>" << false;
    QTest::newRow("closed document, URI with a control character and a lone surrogate")
        << "file:///a\x1b" + codeUnits({0xdc00}) + ".html"
        << "<foo>" << false;
}

void TestDiagnosticsNotification::shouldReadAsTheNotificationBuiltWithQtJson()
{
    QFETCH(QString, uri);
    QFETCH(QString, tag);
    QFETCH(bool, open);
    const QString text = pageAround(tag);
    const ProtocolPositions positions(text);
    const QVector<Fault> faults = open ? faultsOn(text, tag) : QVector<Fault>();
    const int version = 7;
    QVector<bool> fixable;
    // Alternates false and true, so that a flag written for the wrong fault would show.
    for (int i = 0; i < faults.size(); ++i)
        fixable.append(i % 2 == 1);

    const QByteArray written =
        open ? diagnosticsNotification(uri, version, faults, SeverityTable(), positions, fixable)
             : clearedDiagnosticsNotification(uri);

    QVERIFY(isValidUtf8(written));
    // Parsing would not catch all of these: JSON forbids raw characters below 0x20 but allows DEL
    // and C1.
    QVERIFY(!hasRawControlCharacter(written));
    QJsonParseError error{};
    const QJsonDocument read = QJsonDocument::fromJson(written, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonObject built = asRead(builtNotification(
        uri, open ? std::optional<int>(version) : std::nullopt, faults, positions, fixable));
    // Objects compare by their members, so the order in which the writer puts them does not
    // matter.
    QCOMPARE(read.object(), withLoneSurrogatesReplaced(built).toObject());
}

QTEST_GUILESS_MAIN(TestDiagnosticsNotification)
#include "tst_diagnosticsnotification.moc"
