/*
 * Checks how the two lines of a tag list file become the lists of single and double tags, either
 * merged into default lists or taken alone. The lines are built in memory, so no file is touched.
 * Each row gives the lines and the two lists expected, order included.
 */
#include "taglists.h"

#include <QtTest>

using OptionalLines = std::optional<TagListLines>;
// QtTest stores row values by meta type, so the optional needs this before addColumn and QFETCH
// can handle it.
Q_DECLARE_METATYPE(OptionalLines)

namespace {

const QStringList defaultSingle{"<br>", "<hr>"};
const QStringList defaultDouble{"<p>", "<b>"};

// The result holds a value even for two empty strings; a missing file is written as
// OptionalLines() instead.
OptionalLines lines(const QString &single, const QString &doubles)
{
    return TagListLines{single, doubles};
}

} // namespace

class TagListsTest : public QObject
{
    Q_OBJECT

private slots:
    void shouldMergeFileIntoDefaults_data();
    void shouldMergeFileIntoDefaults();
    void shouldTakeFileListsAsTheyAre_data();
    void shouldTakeFileListsAsTheyAre();
};

void TagListsTest::shouldMergeFileIntoDefaults_data()
{
    QTest::addColumn<OptionalLines>("file");
    QTest::addColumn<QStringList>("single");
    QTest::addColumn<QStringList>("doubles");

    QTest::newRow("no file: defaults untouched")
        << OptionalLines() << defaultSingle << defaultDouble;
    // Unlike a missing file, an empty line still yields one entry, which normalises to <>.
    QTest::newRow("empty lines add <>")
        << lines("", "") << QStringList{"<br>", "<hr>", "<>"} << QStringList{"<p>", "<b>", "<>"};
    // <p> leaves the double defaults and <hr> the single ones; each is then appended to the other
    // list.
    QTest::newRow("tags move to the other list")
        << lines("p,blink", "hr") << QStringList{"<br>", "<p>", "<blink>"}
        << QStringList{"<b>", "<hr>"};
    QTest::newRow("tag on both lines stands in both")
        << lines("q", "q") << QStringList{"<br>", "<hr>", "<q>"}
        << QStringList{"<p>", "<b>", "<q>"};
    // <p> loses its default place before <b> and returns at the end, because the first line claims
    // it as a single tag.
    QTest::newRow("default tag on both lines stands in both")
        << lines("p", "p") << QStringList{"<br>", "<hr>", "<p>"} << QStringList{"<b>", "<p>"};
    // The file's order, hr before br, does not reorder the defaults.
    QTest::newRow("default of the same list keeps its place")
        << lines("hr,br", "b") << defaultSingle << defaultDouble;
    QTest::newRow("repeats in a line added once")
        << lines("x,x", "y,y") << QStringList{"<br>", "<hr>", "<x>"}
        << QStringList{"<p>", "<b>", "<y>"};
    QTest::newRow("letter case counts") << lines("P", "BR") << QStringList{"<br>", "<hr>", "<P>"}
                                        << QStringList{"<p>", "<b>", "<BR>"};
    // </p> and <p> are different tags, so the default <p> stays, while b moves out of the double
    // list.
    QTest::newRow("entries normalised")
        << lines("<a href=x>, b", "/p") << QStringList{"<br>", "<hr>", "<a>", "<b>"}
        << QStringList{"<p>", "</p>"};
}

void TagListsTest::shouldMergeFileIntoDefaults()
{
    QFETCH(OptionalLines, file);
    QFETCH(QStringList, single);
    QFETCH(QStringList, doubles);

    const TagLists lists = mergeTagListFile(defaultSingle, defaultDouble, file);

    QCOMPARE(lists.singleTags, single);
    QCOMPARE(lists.doubleTags, doubles);
}

void TagListsTest::shouldTakeFileListsAsTheyAre_data()
{
    QTest::addColumn<QString>("singleLine");
    QTest::addColumn<QString>("doubleLine");
    QTest::addColumn<QStringList>("single");
    QTest::addColumn<QStringList>("doubles");

    // Nothing is merged or deduplicated on this path, and <p> may stand in both lists.
    QTest::newRow("repeats and shared tags kept")
        << "p,br,p"
        << "p,b,b" << QStringList{"<p>", "<br>", "<p>"} << QStringList{"<p>", "<b>", "<b>"};
    QTest::newRow("empty lines give <>")
        << "" << QString() << QStringList{"<>"} << QStringList{"<>"};
    QTest::newRow("blank after comma skipped")
        << "br, hr"
        << "p" << QStringList{"<br>", "<hr>"} << QStringList{"<p>"};
}

void TagListsTest::shouldTakeFileListsAsTheyAre()
{
    QFETCH(QString, singleLine);
    QFETCH(QString, doubleLine);
    QFETCH(QStringList, single);
    QFETCH(QStringList, doubles);

    const TagLists lists = tagListsFromFile({singleLine, doubleLine});

    QCOMPARE(lists.singleTags, single);
    QCOMPARE(lists.doubleTags, doubles);
}

QTEST_GUILESS_MAIN(TagListsTest)
#include "tst_taglists.moc"
