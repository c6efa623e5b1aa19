/*
 * Checks where and how one tag is inserted into a list of a TOML configuration. listEntryInsertion
 * returns a line, a column and a text; the test applies them to the original, compares the whole
 * result, then parses it to see that the project reads the tag from it. A second test gives input
 * that has no usable list and expects an error instead of an insertion.
 */
#include "configedit.h"
#include "projectconfig.h"

#include <QtTest>

// One tag more in a brackwise.toml's list, the rest of the file as it was.
class TestConfigEdit : public QObject
{
    Q_OBJECT

private slots:
    void shouldAddTheTagToTheList_data();
    void shouldAddTheTagToTheList();
    void shouldRefuseWhatIsNoList_data();
    void shouldRefuseWhatIsNoList();
};

namespace {

// The text with the insertion made, lines and columns as it counts them.
QString inserted(const QString &text, const ConfigInsertion &insertion)
{
    // Lines and columns count from 0, and columns are in QString units. Each round moves to the
    // character after the next line end, so the line must exist in the text.
    int offset = 0;
    for (int line = 0; line < insertion.line; ++line)
        offset = int(text.indexOf('\n', offset)) + 1;
    return QString(text).insert(offset + insertion.column, insertion.text);
}

} // namespace

void TestConfigEdit::shouldAddTheTagToTheList_data()
{
    QTest::addColumn<QString>("toml");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("edited");

    // The new key must come before [severity]: in TOML, a key after a table header belongs to that
    // table.
    QTest::newRow("no such key: at the top")
        << "# site\n[severity]\nunknown-tag = \"error\"\n"
        << "x-y"
        << "extend-double-tags = ['x-y']\n# site\n[severity]\nunknown-tag = \"error\"\n";
    QTest::newRow("an empty file") << ""
                                   << "x-y"
                                   << "extend-double-tags = ['x-y']\n";
    // The added line takes over the CRLF of the file, so that line ends are not mixed.
    QTest::newRow("CRLF line ends") << "exclude = []\r\n"
                                    << "x"
                                    << "extend-double-tags = ['x']\r\nexclude = []\r\n";
    QTest::newRow("after the last entry") << "extend-double-tags = [\"a\", \"b\"] # mine\n"
                                          << "c"
                                          << "extend-double-tags = [\"a\", \"b\", 'c'] # mine\n";
    QTest::newRow("an empty list") << "extend-double-tags = [ ]\n"
                                   << "c"
                                   << "extend-double-tags = [ 'c']\n";
    // The entry goes between the last comma and the comment; placed after '# two' it would be part
    // of the comment.
    QTest::newRow("one entry a line, a comma after the last")
        << "extend-double-tags = [\n  \"a\",\n  \"b\", # two\n]\n"
        << "c"
        << "extend-double-tags = [\n  \"a\",\n  \"b\", 'c', # two\n]\n";
    // The text goes in as UTF-8, but the column is used on a QString. 'é😀' takes 6 bytes and 3
    // QString units, so a column counted in bytes would land 3 places too far right.
    QTest::newRow("after an entry beyond ASCII") << "extend-double-tags = [\"é😀-x\"]\n"
                                                 << "c"
                                                 << "extend-double-tags = [\"é😀-x\", 'c']\n";
    // A TOML string in single quotes cannot contain a single quote, so this tag is written in
    // double quotes.
    QTest::newRow("a tag with a quote") << ""
                                        << "a'b"
                                        << "extend-double-tags = [\"a'b\"]\n";
}

void TestConfigEdit::shouldAddTheTagToTheList()
{
    QFETCH(QString, toml);
    QFETCH(QString, tag);
    QFETCH(QString, edited);

    QString error;
    const std::optional<ConfigInsertion> insertion =
        listEntryInsertion(toml.toUtf8(), "extend-double-tags", tag, error);
    QVERIFY2(insertion, qPrintable(error));
    const QString result = inserted(toml, *insertion);
    QCOMPARE(result, edited);
    // As the project reads it: the list holds the tag.
    const ConfigReading reading = parseProjectConfig(result.toUtf8(), "brackwise.toml");
    QVERIFY(reading.config);
    // The parsed list may hold the tag with or without angle brackets, and both count as found.
    QVERIFY(reading.config->extendDoubleTags.contains("<" + tag + ">") ||
            reading.config->extendDoubleTags.contains(tag));
}

// The key is present in each row, but its value is cut off, of another type, or a table, so there
// is no place for an entry.
void TestConfigEdit::shouldRefuseWhatIsNoList_data()
{
    QTest::addColumn<QString>("toml");

    QTest::newRow("no TOML") << "extend-double-tags = [";
    QTest::newRow("a string") << "extend-double-tags = \"a\"";
    QTest::newRow("a table") << "[extend-double-tags]\na = 1\n";
}

void TestConfigEdit::shouldRefuseWhatIsNoList()
{
    QFETCH(QString, toml);

    QString error;
    QVERIFY(!listEntryInsertion(toml.toUtf8(), "extend-double-tags", "x", error));
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(TestConfigEdit)
#include "tst_configedit.moc"
