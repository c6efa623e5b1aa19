/*
 * Checks the string work under the tag lists: normalising a typed entry, splitting text at commas,
 * removing tags and appending without repeats. The functions that change a list or string do so in
 * place, so those tests fetch a row's value, pass it in and compare the same variable afterwards.
 * Tags are compared as whole strings with letter case counting.
 */
#include "tags.h"

#include <QtTest>

class TagsTest : public QObject
{
    Q_OBJECT

private slots:
    void shouldNormalizeTypedEntry_data();
    void shouldNormalizeTypedEntry();
    void shouldSplitTextIntoNormalizedTags_data();
    void shouldSplitTextIntoNormalizedTags();
    void shouldRemoveFirstEqualEntryPerTag_data();
    void shouldRemoveFirstEqualEntryPerTag();
    void shouldAppendKeepingFirstOfEqualEntries_data();
    void shouldAppendKeepingFirstOfEqualEntries();
};

void TagsTest::shouldNormalizeTypedEntry_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("tag");

    QTest::newRow("bare name") << "br"
                               << "<br>";
    QTest::newRow("closing name") << "/p"
                                  << "</p>";
    QTest::newRow("only closing bracket") << "br>"
                                          << "<br>";
    // The cut at the first blank leaves "<br", slash and bracket gone, and the closing bracket is
    // then added again.
    QTest::newRow("self-closing form") << "<br />"
                                       << "<br>";
    QTest::newRow("attribute cut") << "<a href=x>"
                                   << "<a>";
    QTest::newRow("capitals kept") << "<BR>"
                                   << "<BR>";
    // Only a bracket at the very end counts as closing, so the inner one stays and another is
    // added.
    QTest::newRow("inner bracket kept") << "a>b"
                                        << "<a>b>";
    QTest::newRow("empty") << ""
                           << "<>";
    QTest::newRow("leading blank skipped") << " b"
                                           << "<b>";
    // Leading blanks have to go first; cutting at the first blank straight away would leave
    // nothing of the name.
    QTest::newRow("leading blanks skipped before the cut") << "  a href=x"
                                                           << "<a>";
    QTest::newRow("only blanks") << "   "
                                 << "<>";
    QTest::newRow("leading tab is no blank") << "\tb"
                                             << "<\tb>";
    // The closing bracket is already there, so only the opening one is added; the next row is the
    // mirror case.
    QTest::newRow("lone closing bracket") << ">"
                                          << "<>";
    QTest::newRow("lone opening bracket") << "<"
                                          << "<>";
    // The first bracket counts as the opening one and the second as part of the name, so only the
    // closing one is added.
    QTest::newRow("two opening brackets") << "<<"
                                          << "<<>";
    QTest::newRow("already a tag") << "<p>"
                                   << "<p>";
    QTest::newRow("trailing blank") << "BR "
                                    << "<BR>";
    // The cut also drops the bracket after c, and a new one follows the a.
    QTest::newRow("cut at first of several blanks") << "a b c>"
                                                    << "<a>";
    QTest::newRow("tab does not cut") << "a\tb"
                                      << "<a\tb>";
    QTest::newRow("line feed does not cut") << "a\nb"
                                            << "<a\nb>";
    // Only the plain blank cuts; a test for any white space would wrongly shorten this row and the
    // tab and line feed rows above.
    QTest::newRow("no-break space does not cut")
        << QString::fromUtf8("a\u00a0b") << QString::fromUtf8("<a\u00a0b>");
    QTest::newRow("non-Latin name") << QString::fromUtf8("日本") << QString::fromUtf8("<日本>");
}

void TagsTest::shouldNormalizeTypedEntry()
{
    QFETCH(QString, typed);
    QFETCH(QString, tag);

    normalizeTag(typed);

    QCOMPARE(typed, tag);
}

void TagsTest::shouldSplitTextIntoNormalizedTags_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tags");

    QTest::newRow("two names") << "br,hr" << QStringList{"<br>", "<hr>"};
    QTest::newRow("blank after comma skipped") << "br, hr" << QStringList{"<br>", "<hr>"};
    // The blank entry becomes <> and is not dropped, so the number of entries is the number of
    // commas plus one.
    QTest::newRow("blank between comma and comma") << "br, ,hr" << QStringList{"<br>", "<>", "<hr>"};
    QTest::newRow("double comma") << "br,,hr" << QStringList{"<br>", "<>", "<hr>"};
    QTest::newRow("trailing comma") << "br," << QStringList{"<br>", "<>"};
    QTest::newRow("empty text") << "" << QStringList{"<>"};
    // Null behaves like empty text: one entry, not an empty list.
    QTest::newRow("null text") << QString() << QStringList{"<>"};
    QTest::newRow("lone comma") << "," << QStringList{"<>", "<>"};
    QTest::newRow("order and repeats kept") << "p,b,p" << QStringList{"<p>", "<b>", "<p>"};
}

void TagsTest::shouldSplitTextIntoNormalizedTags()
{
    QFETCH(QString, text);
    QFETCH(QStringList, tags);

    QCOMPARE(tagsFromText(text), tags);

    // The same result must come from splitting by hand and normalising the list in place. The
    // split keeps empty parts by default, which the rows with <> depend on.
    QStringList entries = text.split(QLatin1Char(','));
    normalizeTags(entries);
    QCOMPARE(entries, tags);
}

void TagsTest::shouldRemoveFirstEqualEntryPerTag_data()
{
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QStringList>("target");
    QTest::addColumn<QStringList>("remaining");

    // <b> stands at both ends of <p>, so a row shows which of the two was removed.
    const QStringList fixture{"<b>", "<p>", "<b>", "<i>"};
    QTest::newRow("first of two removed")
        << QStringList{"<b>"} << fixture << QStringList{"<p>", "<b>", "<i>"};
    // Each mention takes out one entry: the first <b> leaves <p>, <b>, <i>, and the second leaves
    // <p>, <i>.
    QTest::newRow("named twice removes both")
        << QStringList{"<b>", "<b>"} << fixture << QStringList{"<p>", "<i>"};
    // The third mention finds no <b> left and changes nothing.
    QTest::newRow("named thrice removes what is there")
        << QStringList{"<b>", "<b>", "<b>"} << fixture << QStringList{"<p>", "<i>"};
    QTest::newRow("letter case counts") << QStringList{"<B>"} << fixture << fixture;
    // <u> is not in the list, yet the <i> after it must still be removed.
    QTest::newRow("missing tag passed over")
        << QStringList{"<u>", "<i>"} << fixture << QStringList{"<b>", "<p>", "<b>"};
    QTest::newRow("whole string compared") << QStringList{"<b"} << fixture << fixture;
    QTest::newRow("empty target") << QStringList{"<b>"} << QStringList{} << QStringList{};
}

void TagsTest::shouldRemoveFirstEqualEntryPerTag()
{
    QFETCH(QStringList, tags);
    QFETCH(QStringList, target);
    QFETCH(QStringList, remaining);

    // The second argument is the list that changes; the first names what to take out.
    removeTags(tags, target);

    QCOMPARE(target, remaining);
}

void TagsTest::shouldAppendKeepingFirstOfEqualEntries_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QStringList>("result");

    QTest::newRow("new tags go to the end")
        << QStringList{"<a>", "<b>"} << QStringList{"<c>", "<d>"}
        << QStringList{"<a>", "<b>", "<c>", "<d>"};
    QTest::newRow("held tag keeps its place")
        << QStringList{"<a>", "<b>"} << QStringList{"<a>", "<c>"}
        << QStringList{"<a>", "<b>", "<c>"};
    // The whole list is cleaned, not just the added part: the second <b> was there before the call
    // and goes as well, while the first keeps its place.
    QTest::newRow("earlier repeats in the list go too")
        << QStringList{"<b>", "<p>", "<b>"} << QStringList{"<i>"}
        << QStringList{"<b>", "<p>", "<i>"};
    // The new tags are also compared with each other, so <c> is added once.
    QTest::newRow("repeats among new tags")
        << QStringList{"<a>"} << QStringList{"<c>", "<c>"} << QStringList{"<a>", "<c>"};
    QTest::newRow("letter case counts")
        << QStringList{"<br>"} << QStringList{"<BR>"} << QStringList{"<br>", "<BR>"};
}

void TagsTest::shouldAppendKeepingFirstOfEqualEntries()
{
    QFETCH(QStringList, list);
    QFETCH(QStringList, tags);
    QFETCH(QStringList, result);

    appendTagsWithoutDuplicates(list, tags);

    QCOMPARE(list, result);
}

// These are plain string and list functions, so an application without a GUI will do.
QTEST_GUILESS_MAIN(TagsTest)
#include "tst_tags.moc"
