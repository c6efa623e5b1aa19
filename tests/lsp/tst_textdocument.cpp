/*
 * Applies edits to a TextDocument and compares the whole text afterwards. The table tries one edit
 * at a time on a fresh document, with ranges that are empty, reversed, outside the text or absent.
 * A separate test makes several edits to one document, where each result is the ground for the
 * next positions, and then sets the version, which the edits themselves are not given.
 */
#include "codeunits.h"
#include "textdocument.h"

#include <QtTest>

Q_DECLARE_METATYPE(std::optional<ProtocolRange>)

// One edit of an open document as the client sends it: a range in protocol
// positions replaced by new text, or the whole text without a range.
class TestTextDocument : public QObject
{
    Q_OBJECT

private slots:
    void shouldApplyChange_data();
    void shouldApplyChange();
    void shouldApplyChangesInTurn();
};

namespace {

// The result always holds a range; the row for a whole-text change builds an empty optional
// instead.
std::optional<ProtocolRange> range(int startLine, int startCharacter, int endLine, int endCharacter)
{
    return ProtocolRange{{startLine, startCharacter}, {endLine, endCharacter}};
}

} // namespace

void TestTextDocument::shouldApplyChange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<ProtocolRange>>("range");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QString>("expected");

    const QString page = QStringLiteral("<p>\n<b>x</b>\r\n</p>");
    QTest::newRow("typing one character") << page << range(1, 3, 1, 3) << "y"
                                          << "<p>\n<b>yx</b>\r\n</p>";
    QTest::newRow("deleting one character")
        << page << range(1, 3, 1, 4) << QString() << "<p>\n<b></b>\r\n</p>";
    // Offsets 1 up to 15 go, both line ends among them: < and /p> remain around the i.
    QTest::newRow("replacing across lines") << page << range(0, 1, 2, 1) << "i"
                                            << "<i/p>";
    QTest::newRow("joining two lines over a CRLF")
        << page << range(1, 8, 2, 0) << QString() << "<p>\n<b>x</b></p>";
    // The new text keeps its own line ends as sent, mixed or not, and the old LF stays behind it.
    QTest::newRow("inserting lines") << page << range(0, 3, 0, 3) << "\n<br>\r\n"
                                     << "<p>\n<br>\r\n\n<b>x</b>\r\n</p>";
    QTest::newRow("no range: the whole text") << page << std::optional<ProtocolRange>() << "<i></i>"
                                              << "<i></i>";
    // The two ends are put in order first, so this replaces the x just as 3 to 4 would.
    QTest::newRow("range given end first") << page << range(1, 4, 1, 3) << "z"
                                           << "<p>\n<b>z</b>\r\n</p>";
    // Both ends land on 18, the end of the text, which leaves an empty range there.
    QTest::newRow("range past the end appends")
        << page << range(9, 0, 12, 4) << "<hr>" << page + "<hr>";
    QTest::newRow("character past a CRLF line's end lands before the CRLF")
        << page << range(1, 40, 1, 40) << "!"
        << "<p>\n<b>x</b>!\r\n</p>";
    QTest::newRow("negative positions start at the text's start")
        << page << range(-3, -3, 0, 0) << "<!-- a -->"
        << "<!-- a -->" + page;
    QTest::newRow("empty document") << QString() << range(0, 0, 0, 0) << "<p>"
                                    << "<p>";
    // The emoji takes characters 0 and 1, so 2 to 3 is the < alone.
    QTest::newRow("after an emoji, in UTF-16 code units")
        << codeUnits({0xd83d, 0xde00}) + "<p>" << range(0, 2, 0, 3) << "["
        << codeUnits({0xd83d, 0xde00}) + "[p>";
}

void TestTextDocument::shouldApplyChange()
{
    QFETCH(QString, text);
    // Hides the helper function of the same name within this test.
    QFETCH(std::optional<ProtocolRange>, range);
    QFETCH(QString, newText);
    QFETCH(QString, expected);
    TextDocument document(text, 1);
    document.applyChange(range, newText);
    QCOMPARE(document.text(), expected);
}

// Each change of a didChange counts its positions in the text the one before
// it left.
void TestTextDocument::shouldApplyChangesInTurn()
{
    TextDocument document(QStringLiteral("<p>a</p>\n"), 4);
    document.applyChange(range(0, 0, 0, 0), QStringLiteral("<div>\n"));
    document.applyChange(range(1, 4, 1, 4), QStringLiteral("b"));
    document.applyChange(range(2, 0, 2, 0), QStringLiteral("</div>"));
    document.setVersion(5);
    QCOMPARE(document.text(), QStringLiteral("<div>\n<p>ab</p>\n</div>"));
    QCOMPARE(document.version(), 5);
}

QTEST_GUILESS_MAIN(TestTextDocument)
#include "tst_textdocument.moc"
