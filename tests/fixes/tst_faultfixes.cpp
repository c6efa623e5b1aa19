/*
 * Checks how the faults found in a page become edits of its text. A page goes through
 * MarkupChecker, its faults and a list of suppressions of the same length go to faultFixes, and
 * orderedFixes sorts the result and leaves out overlapping edits before editedText applies it. The
 * same faults are also fixed in the page's UTF-8 bytes and compared edit by edit with the fixes of
 * the text. Other tests build edits by hand to pin down order and overlap, or fold the fixes of
 * two passes into one set that applies to the page as it first was.
 */
#include "builtintags.h"
#include "faultfixes.h"
#include "markupchecker.h"

#include <QtTest>

namespace {

const QVector<FaultKind> everyKind = allFaultKinds();

// The check's faults, none hidden.
struct Checked
{
    QVector<Fault> faults;
    // Parallel to faults: entry i tells whether fault i is hidden, so both lists must keep the
    // same length and order.
    QVector<FaultSuppression> suppressions;
};

Checked checked(const QString &text)
{
    const MarkupChecker checker(builtinSingleTags(), builtinDoubleTags());
    Checked page;
    page.faults = checker.check(text).faults;
    // resize() fills the list with default-made entries, one for each fault, which tests may then
    // change by index.
    page.suppressions.resize(page.faults.size());
    return page;
}

// Ordering comes first, so callers can pass the result of faultFixes as they get it.
QString edited(const QString &text, const QVector<FaultFix> &fixes)
{
    return editedText(text, orderedFixes(fixes));
}

} // namespace

class FaultFixesTest : public QObject
{
    Q_OBJECT

private slots:
    void shouldFixWhatTheRulesFix_data();
    void shouldFixWhatTheRulesFix();
    void shouldGiveTheSameEditsInUtf8_data();
    void shouldGiveTheSameEditsInUtf8();
    void shouldLeaveHiddenAndUnchosenFaults();
    void shouldLeaveOverlappingEditsOut();
    void shouldComposeTheFixesOfTwoPasses_data();
    void shouldComposeTheFixesOfTwoPasses();
};

void FaultFixesTest::shouldFixWhatTheRulesFix_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("fixed");

    QTest::newRow("a stray closing tag goes") << "<p>a</p></div>b"
                                              << "<p>a</p>b";
    QTest::newRow("white space before its '>' goes with it") << "a</div \t\r\n >b"
                                                             << "ab";
    // Just the slash goes: "</BR >" becomes "<BR >", with its letter case and its space kept.
    QTest::newRow("a stray </br> becomes the <br> HTML reads") << "a</br>b</BR >c"
                                                               << "a<br>b<BR >c";
    // The first tag covers offsets 1 to 5 and the second starts at 5. Edits that only touch do not
    // overlap, so both must survive the ordering.
    QTest::newRow("two stray tags next to each other") << "x</b></i>y"
                                                       << "xy";
    // From here on, a row whose two texts are equal demands that no edit changes the page.
    QTest::newRow("a closing tag with attributes stays") << "a</div class=\"x\">b"
                                                         << "a</div class=\"x\">b";
    QTest::newRow("a closing tag that ends itself stays") << "a</div/>b"
                                                          << "a</div/>b";
    QTest::newRow("a name with a template construct stays") << "a</d{{x}}>b"
                                                            << "a</d{{x}}>b";
    QTest::newRow("a name beyond ASCII goes") << "a</x-é>b"
                                              << "ab";
    QTest::newRow("faults without a fix stay") << "<!-- a <foo> <p"
                                               << "<!-- a <foo> <p";
}

void FaultFixesTest::shouldFixWhatTheRulesFix()
{
    QFETCH(QString, page);
    QFETCH(QString, fixed);

    const Checked check = checked(page);
    QCOMPARE(edited(page, faultFixes(page, check.faults, check.suppressions, everyKind)), fixed);
}

void FaultFixesTest::shouldGiveTheSameEditsInUtf8_data()
{
    QTest::addColumn<QString>("page");

    QTest::newRow("ASCII") << "<p>x</p></div>";
    // The </div> is at offset 10 in the text but at byte 13, as each of the three é before it
    // takes one UTF-16 unit and two bytes.
    QTest::newRow("two-byte characters before") << "é<p>é</p>é</div>é</br>";
    // The emoji takes two UTF-16 units and four bytes, so </span> is at offset 2 in the text and
    // at byte 4.
    QTest::newRow("a character outside the BMP before") << "😀</span>😀</br>😀";
    // Here the lengths differ as well: the tag is 8 units long in the text and 11 bytes in UTF-8.
    QTest::newRow("a name beyond ASCII") << "a</x-é😀>b";
}

// The same faults fixed in UTF-16 and in the bytes of UTF-8: the same text
// offsets, and the same text once each is made.
void FaultFixesTest::shouldGiveTheSameEditsInUtf8()
{
    QFETCH(QString, page);

    const Checked check = checked(page);
    const QByteArray bytes = page.toUtf8();
    const QVector<FaultFix> inText =
        orderedFixes(faultFixes(page, check.faults, check.suppressions, everyKind));
    // The faults still come from the check of the text, so their places have to be found again in
    // the bytes.
    const QVector<FaultFix> inBytes = orderedFixes(faultFixesUtf8(
        bytes.constData(), bytes.size(), check.faults, check.suppressions, everyKind));
    // Two empty lists would pass everything below without comparing an edit.
    QVERIFY(!inText.isEmpty());
    QCOMPARE(inBytes.size(), inText.size());
    for (int i = 0; i < inText.size(); ++i) {
        const Edit &text = inText.at(i).edit;
        const Edit &byte = inBytes.at(i).edit;
        // In UTF-16 an edit's own offset already counts text units. In the bytes it may be larger,
        // so only the text fields are compared across the two.
        QCOMPARE(text.offset, text.textOffset);
        QCOMPARE(byte.textOffset, text.textOffset);
        QCOMPARE(byte.textLength, text.textLength);
        QCOMPARE(byte.textInserted, text.textInserted);
    }
    QCOMPARE(QString::fromUtf8(editedBytes(bytes.constData(), bytes.size(), inBytes)),
             editedText(page, inText));
}

void FaultFixesTest::shouldLeaveHiddenAndUnchosenFaults()
{
    const QString page = QStringLiteral("</a></b></i>");
    Checked check = checked(page);
    QCOMPARE(check.faults.size(), 3);
    // Faults 0 and 2, </a> and </i>, are hidden in two different ways, and both ways must keep the
    // fix off. Only </b> goes.
    check.suppressions[0].kind = FaultSuppression::InSource;
    check.suppressions[2].kind = FaultSuppression::External;
    QCOMPARE(edited(page, faultFixes(page, check.faults, check.suppressions, everyKind)),
             QStringLiteral("</a></i>"));
    // All three faults are stray closing tags, so choosing another kind leaves even the unhidden
    // </b> without a fix.
    QVERIFY(
        faultFixes(page, check.faults, check.suppressions, {FaultKind::UnclosedElement}).isEmpty());
}

void FaultFixesTest::shouldLeaveOverlappingEditsOut()
{
    const Edit removal{2, 4, {}, 0, 0, {}, 2, 4, 0};
    // Lies inside the four units that the removal takes out, so it is the one left out.
    const Edit inside{3, 1, "&lt;", 0, 0, {}, 3, 1, 4};
    // Inserts "</", then one unit copied from offset 0 of the page, then ">". In "ab</x>c" that
    // makes "</a>", 4 units long, which is the last number.
    const Edit before{2, 0, "</", 0, 1, ">", 2, 0, 4};
    const QVector<FaultFix> ordered = orderedFixes({{0, FixAction::RemoveTag, removal},
                                                    {1, FixAction::EscapeLessThan, inside},
                                                    {2, FixAction::InsertEndTag, before}});
    QCOMPARE(ordered.size(), 2);
    QCOMPARE(ordered.at(0).fault, 2); // an insertion comes before what replaces text there
    QCOMPARE(ordered.at(1).fault, 0);
    QCOMPARE(editedText(QStringLiteral("ab</x>c"), ordered), QStringLiteral("ab</a>c"));
    // A later pass's edit into what an earlier one put in has no place in
    // the page as it was.
    const Edit intoInserted{3, 2, {}, 0, 0, {}, 3, 2, 0};
    QVERIFY(!composedFixes({{2, FixAction::InsertEndTag, before}},
                           {{0, FixAction::RemoveTag, intoInserted}}));
}

void FaultFixesTest::shouldComposeTheFixesOfTwoPasses_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("fixedOnce"); // the page the first pass makes of it

    // Pages fixed twice: once, then the page that made, as later passes do.
    QTest::newRow("apart") << "<div><span>x</div> </i> a < b"
                           << "<div><span>x</span></div>  a < b";
    // In the page fixed once, the cell ends at offset 16, just where the first pass put </table>.
    // What the second pass inserts there has to come out before that tag.
    QTest::newRow("at one place: a later end tag before an earlier one")
        << "<table><tr><td>x</body>"
        << "<table><tr><td>x</table>";
    // The <p> is what the first pass leaves open. Its name is at offset 6, before the </i> taken
    // out at 8, so it is found at 6 in both pages.
    QTest::newRow("a later end tag copies a name from before an earlier fix")
        << "<div><p></i><b>x</div>"
        << "<div><p><b>x</b></div>";
}

// The fixes of a second pass, made on what the first made, composed with the
// first's into fixes of the page as it was, make the same text.
void FaultFixesTest::shouldComposeTheFixesOfTwoPasses()
{
    QFETCH(QString, page);
    QFETCH(QString, fixedOnce);

    // Leaves work for the second pass: the bare < in the first row, for example, is of neither
    // kind.
    const QVector<FaultKind> first{FaultKind::UnclosedElement, FaultKind::StrayClosingTag};
    const Checked check = checked(page);
    const QVector<FaultFix> earlier =
        orderedFixes(faultFixes(page, check.faults, check.suppressions, first));
    const QString once = editedText(page, earlier);
    QCOMPARE(once, fixedOnce);
    const Checked again = checked(once);
    // These offsets belong to the page fixed once, not to the first page. composedFixes has to
    // carry them back.
    const QVector<FaultFix> later =
        orderedFixes(faultFixes(once, again.faults, again.suppressions, everyKind));
    QVERIFY(!later.isEmpty());
    const std::optional<QVector<FaultFix>> composed = composedFixes(earlier, later);
    QVERIFY(composed);
    // One step from the first page must give the same text as two steps through the page in
    // between.
    QCOMPARE(editedText(page, *composed), editedText(once, later));
    // The text offsets of the composed fixes are those of the page as it was.
    EditedOffsets offsets(*composed);
    // An offset equal to the size is allowed, since an end tag can be inserted after the last
    // character.
    for (const FaultFix &fix : *composed)
        QVERIFY(fix.edit.textOffset >= 0 && fix.edit.textOffset <= page.size());
}

// The class with Q_OBJECT is defined in this .cpp file, so moc's output has to be included after
// it.
QTEST_GUILESS_MAIN(FaultFixesTest)
#include "tst_faultfixes.moc"
