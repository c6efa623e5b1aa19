/*
 * Holds the built-in tag lists to literal copies, so that a tag added, lost, renamed or moved by
 * accident fails a test. One test compares each list with its copy in a data row, and another
 * checks the sizes and that no tag occurs twice. A wanted change to a list therefore needs the
 * copy and the size here changed with it.
 */
#include "builtintags.h"

#include <QtTest>

class BuiltinTagsTest : public QObject
{
    Q_OBJECT

private slots:
    void shouldHoldBuiltinListInOrder_data();
    void shouldHoldBuiltinListInOrder();
    void shouldKeepBuiltinListsApart();
};

// Qt Test calls this before the test of the same name without "_data", then runs that test once
// for each row added here.
void BuiltinTagsTest::shouldHoldBuiltinListInOrder_data()
{
    // The column names and types must match the QFETCH calls in the test, which look the values up
    // by name.
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QStringList>("expected");

    // The order is not alphabetical throughout: "<command>" comes after "<wbr>". Sorting either
    // side would make the comparison fail.
    QTest::newRow("single tags") << builtinSingleTags()
                                 << QStringList{
                                        "<!DOCTYPE>", "<area>",     "<base>",  "<br>",
                                        "<col>",      "<embed>",    "<hr>",    "<img>",
                                        "<input>",    "<link>",     "<meta>",  "<param>",
                                        "<source>",   "<track>",    "<wbr>",   "<command>",
                                        "<keygen>",   "<menuitem>", "<frame>", "<basefont>"};
    // Here too a second group follows the alphabetical one, from "<hgroup>" after "<video>" to
    // "<slot>".
    QTest::newRow("double tags")
        << builtinDoubleTags()
        << QStringList{"<a>",        "<abbr>",     "<acronym>",    "<address>",  "<applet>",
                       "<article>",  "<aside>",    "<audio>",      "<b>",        "<bdi>",
                       "<bdo>",      "<big>",      "<blockquote>", "<body>",     "<button>",
                       "<canvas>",   "<caption>",  "<center>",     "<cite>",     "<code>",
                       "<colgroup>", "<data>",     "<datalist>",   "<dd>",       "<del>",
                       "<details>",  "<dfn>",      "<dialog>",     "<dir>",      "<div>",
                       "<dl>",       "<dt>",       "<em>",         "<fieldset>", "<figcaption>",
                       "<figure>",   "<font>",     "<footer>",     "<form>",     "<frameset>",
                       "<h1>",       "<h2>",       "<h3>",         "<h4>",       "<h5>",
                       "<h6>",       "<head>",     "<header>",     "<html>",     "<i>",
                       "<iframe>",   "<ins>",      "<kbd>",        "<label>",    "<legend>",
                       "<li>",       "<main>",     "<mark>",       "<meter>",    "<nav>",
                       "<noframes>", "<noscript>", "<object>",     "<ol>",       "<optgroup>",
                       "<output>",   "<p>",        "<picture>",    "<pre>",      "<progress>",
                       "<q>",        "<rp>",       "<rt>",         "<ruby>",     "<s>",
                       "<samp>",     "<script>",   "<section>",    "<select>",   "<small>",
                       "<span>",     "<strike>",   "<strong>",     "<style>",    "<sub>",
                       "<summary>",  "<sup>",      "<svg>",        "<table>",    "<tbody>",
                       "<td>",       "<template>", "<textarea>",   "<tfoot>",    "<th>",
                       "<thead>",    "<time>",     "<title>",      "<tr>",       "<tt>",
                       "<u>",        "<ul>",       "<var>",        "<video>",    "<hgroup>",
                       "<map>",      "<math>",     "<menu>",       "<option>",   "<search>",
                       "<slot>"};
}

void BuiltinTagsTest::shouldHoldBuiltinListInOrder()
{
    QFETCH(QStringList, list);
    QFETCH(QStringList, expected);

    // Lists are equal only with the same length and the same string at each index, so a swap of
    // two tags fails too.
    QCOMPARE(list, expected);
}

void BuiltinTagsTest::shouldKeepBuiltinListsApart()
{
    const QStringList single = builtinSingleTags();
    const QStringList doubles = builtinDoubleTags();
    // The sizes are checked apart from the copies above, so a tag dropped from both a list and its
    // copy is still noticed.
    QCOMPARE(single.size(), 20);
    QCOMPARE(doubles.size(), 111);

    QStringList all = single + doubles;
    // removeDuplicates returns how many strings it took out of the 131 joined ones. Zero means
    // that no tag is in both lists and none is repeated within one; the comparison is
    // case-sensitive.
    QCOMPARE(all.removeDuplicates(), 0);
}

// The guiless main sets up a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(BuiltinTagsTest)
#include "tst_builtintags.moc"
