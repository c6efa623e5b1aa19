/*
 * Checks the fixing of whole pages, given as bytes in several encodings or as text. fixBytes and
 * fixText check a page, apply the fixes and report the faults that remain, and the tests compare
 * both the new page and that report. Two parts are also tested alone: isNoWorse, which compares
 * the faults before and after a set of edits, and settledFixes, which narrows a list of candidates
 * down to groups that a given test accepts. At the end, seed files and random pages are put
 * through a separate check of the invariants.
 */
#include "baseline.h"
#include "builtintags.h"
#include "faultfixes.h"
#include "filefixtures.h"
#include "fixinvariants.h"
#include "fixpage.h"
#include "markupchecker.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTextCodec>
#include <QtTest>

namespace {

const QVector<FaultKind> everyKind = allFaultKinds();

using PageSettings = BuiltinSettings;

// Encodes text, with a byte-order mark in front if mark is set. codecName has to name a codec that
// Qt has, since the pointer is used as it comes.
QByteArray encoded(const QString &text, const char *codecName, bool mark)
{
    QTextCodec *codec = QTextCodec::codecForName(codecName);
    // The flag steers whether the codec writes a header of its own; IgnoreHeader keeps it from
    // doing so.
    QTextCodec::ConverterState state(mark ? QTextCodec::DefaultConversion
                                          : QTextCodec::IgnoreHeader);
    const QByteArray bytes = codec->fromUnicode(text.constData(), text.size(), &state);
    // The mark is added by hand for UTF-8 alone, and only where the codec has not written it, so
    // that a page does not start with two.
    if (!mark || bytes.startsWith("\xEF\xBB\xBF") || QByteArray(codecName) != "UTF-8")
        return bytes;
    return "\xEF\xBB\xBF" + bytes;
}

// Hidden faults are listed too, so comparing the result with an empty list demands that none of
// either sort is left.
QStringList kindsOf(const CheckedPage &page)
{
    QStringList kinds;
    for (const Fault &fault : page.faults)
        kinds << faultKindName(fault.kind);
    return kinds;
}

// A check of a page whose faults are those given, none hidden.
CheckedPage pageOf(const QVector<Fault> &faults, const QVector<bool> &hidden = {})
{
    CheckedPage page;
    page.faults = faults;
    // value(i) gives false past the end of the list, so a short or empty list of hidden flags
    // leaves the remaining faults shown.
    for (int i = 0; i < faults.size(); ++i)
        page.suppressions.append(FaultSuppression{
            hidden.value(i) ? FaultSuppression::InSource : FaultSuppression::None, QString()});
    return page;
}

} // namespace

class FixPageTest : public QObject
{
    Q_OBJECT

private slots:
    void shouldFixTheBytes_data();
    void shouldFixTheBytes();
    void shouldLeaveHiddenFaults_data();
    void shouldLeaveHiddenFaults();
    void shouldChangeNothingTheSecondTime();
    void shouldTellWhetherAPageIsNoWorse_data();
    void shouldTellWhetherAPageIsNoWorse();
    void shouldKeepTheGroupsThatAreNoWorse();
    void shouldFixText_data();
    void shouldFixText();
    void shouldNeverMakeAPageWorse_data();
    void shouldNeverMakeAPageWorse();
};

void FixPageTest::shouldFixTheBytes_data()
{
    QTest::addColumn<QByteArray>("page");
    // Empty for a page that needs no fix, as fixBytes then gives no bytes.
    QTest::addColumn<QByteArray>("fixed");

    // The </div> is at offset 10 in the text. That is byte 11 in UTF-8, 14 after the UTF-8 mark,
    // 22 in UTF-16 and 44 in UTF-32, each with its mark. An edit placed by the text offset alone
    // would cut the wrong bytes.
    const QString page = QStringLiteral("<p>é</p>\r\n</div>😀\r\n</br>\r\n");
    const QString fixed = QStringLiteral("<p>é</p>\r\n😀\r\n<br>\r\n");
    QTest::newRow("UTF-8, CRLF") << page.toUtf8() << fixed.toUtf8();
    QTest::newRow("UTF-8 with a byte-order mark")
        << encoded(page, "UTF-8", true) << encoded(fixed, "UTF-8", true);
    QTest::newRow("UTF-16LE") << encoded(page, "UTF-16LE", true)
                              << encoded(fixed, "UTF-16LE", true);
    QTest::newRow("UTF-16BE") << encoded(page, "UTF-16BE", true)
                              << encoded(fixed, "UTF-16BE", true);
    QTest::newRow("UTF-32LE") << encoded(page, "UTF-32LE", true)
                              << encoded(fixed, "UTF-32LE", true);
    // Decoding the page and encoding it again would turn the broken sequences into replacement
    // characters. They have to come through untouched, even the cut-off one right before the tag
    // taken out.
    QTest::newRow("bytes that are no UTF-8 stay as they are")
        << QByteArray("\xff<p>\xc3</p>\xe2\x82</div>\xc0\n")
        << QByteArray("\xff<p>\xc3</p>\xe2\x82\xc0\n");
    // A lone CR ends a line here, and both stay when the tag between them goes.
    QTest::newRow("CR line ends") << QByteArray("a\r</div>\rb\r") << QByteArray("a\r\rb\r");
    QTest::newRow("nothing to fix") << QByteArray("<p>x</p>\n") << QByteArray();
}

void FixPageTest::shouldFixTheBytes()
{
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, fixed);

    PageSettings project;
    const FixedBytes result = fixBytes(page.constData(), page.size(), project.settings, QString(),
                                       fixingChoice({}), everyKind);
    // The problem's own text is shown as the message when the test fails.
    QVERIFY2(result.problem.isEmpty(), qPrintable(result.problem));
    QCOMPARE(result.bytes, fixed);
    // changed() has to agree with the bytes: false for the row with nothing to fix, true for the
    // others.
    QCOMPARE(result.changed(), !fixed.isEmpty());
    QCOMPARE(kindsOf(result.left().page), QStringList());
}

void FixPageTest::shouldLeaveHiddenFaults_data()
{
    QTest::addColumn<QString>("page");
    // Empty where the page is expected to stay as it is.
    QTest::addColumn<QString>("fixed");
    QTest::addColumn<int>("baselineCount"); // of stray closing tags, or 0 for none

    // The directive covers its own line only, so </b> stays while the tags on the lines before and
    // after it go. Their line ends are kept.
    QTest::newRow("hidden on its line") << "</a>\n</b><!-- brackwise-disable-line -->\n</i>\n"
                                        << "\n</b><!-- brackwise-disable-line -->\n\n"
                                        << 0;
    QTest::newRow("of a kind the directive names")
        << "<!-- brackwise-disable-next-line stray-closing-tag -->\n</b>\n</i>"
        << "<!-- brackwise-disable-next-line stray-closing-tag -->\n</b>\n"
        << 0;
    // Hiding the fault of the <div> means that no </div> is inserted, but it does not cover the
    // lines inside: the stray </span> still goes.
    QTest::newRow("inside an element whose fault is hidden")
        << "<!-- brackwise-disable-next-line unclosed-element -->\n<div>\n</span>\n"
        << "<!-- brackwise-disable-next-line unclosed-element -->\n<div>\n\n"
        << 0;
    QTest::newRow("by the baseline") << "</a>\n</b>\n"
                                     << "" << 2;
    // One stray tag is allowed and two are found. The baseline then hides neither, rather than the
    // first alone, and both are fixed.
    QTest::newRow("not by a baseline that allows fewer") << "</a>\n</b>\n"
                                                         << "\n\n"
                                                         << 1;
}

void FixPageTest::shouldLeaveHiddenFaults()
{
    QFETCH(QString, page);
    QFETCH(QString, fixed);
    QFETCH(int, baselineCount);

    PageSettings project;
    // The counts are kept by path and kind name, so the path here must be the one given to
    // fixBytes below.
    if (baselineCount > 0)
        project.baseline.setCounts(QStringLiteral("page.html"),
                                   {{QStringLiteral("stray-closing-tag"), baselineCount}});
    const QByteArray bytes = page.toUtf8();
    const FixedBytes result = fixBytes(bytes.constData(), bytes.size(), project.settings,
                                       QStringLiteral("page.html"), fixingChoice({}), everyKind);
    // A result without changes carries no bytes, so the page itself is compared instead.
    QCOMPARE(QString::fromUtf8(result.changed() ? result.bytes : bytes),
             fixed.isEmpty() ? page : fixed);
}

void FixPageTest::shouldChangeNothingTheSecondTime()
{
    PageSettings project;
    // The directive stands on a line of its own, so the </p> on the next line is not hidden by it.
    const QByteArray page("<b></i></b></div></br>\n<!-- brackwise-disable-line -->\n</p>");
    const FixedBytes first = fixBytes(page.constData(), page.size(), project.settings, QString(),
                                      fixingChoice({}), everyKind);
    QVERIFY(first.changed());
    const FixedBytes second = fixBytes(first.bytes.constData(), first.bytes.size(),
                                       project.settings, QString(), fixingChoice({}), everyKind);
    QVERIFY(!second.changed());
    // The check that ends the first run and the one that starts the second look at the same bytes,
    // so they must find the same faults.
    QCOMPARE(second.before.page.faults, first.after.page.faults);
}

void FixPageTest::shouldTellWhetherAPageIsNoWorse_data()
{
    QTest::addColumn<QString>("after"); // the faults after: "OFFSET KIND TAG [hidden]", ";" between
    QTest::addColumn<bool>("noWorse");

    // Before: a stray </i> at 3 (fixed, 4 units taken out), a hidden stray
    // </b> at 10, an unknown <x> at 20. The edit moves what follows it by -4.
    QTest::newRow("what was left, moved")
        << "6 stray-closing-tag </b> hidden;16 unknown-tag <x>" << true;
    // The hidden </b> is missing from the page after. Fewer faults than expected is no harm.
    QTest::newRow("a fault gone beside the fixed one") << "16 unknown-tag <x>" << true;
    QTest::newRow("the fixed fault found again") << "3 stray-closing-tag </i>;"
                                                    "6 stray-closing-tag </b> hidden"
                                                 << false;
    // The </b> is at its right place, 10 - 4 = 6, but a fault that was hidden must not come into
    // view.
    QTest::newRow("a hidden fault shown") << "6 stray-closing-tag </b>" << false;
    QTest::newRow("a new fault") << "6 stray-closing-tag </b> hidden;12 unknown-tag <y>" << false;
    // Place and tag match the hidden </b>, so the kind alone makes the difference.
    QTest::newRow("a fault of another kind at a known place")
        << "6 unclosed-element </b> hidden" << false;
    // Offsets are compared after the edit is taken into account: 10 in the page before is 6 in the
    // page after, so a fault still at 10 counts as new.
    QTest::newRow("a fault not moved with the edit") << "10 stray-closing-tag </b> hidden" << false;
}

void FixPageTest::shouldTellWhetherAPageIsNoWorse()
{
    QFETCH(QString, after);
    QFETCH(bool, noWorse);

    const CheckedPage before = pageOf({{FaultKind::StrayClosingTag, 3, 4, "</i>", {}, {}},
                                       {FaultKind::StrayClosingTag, 10, 4, "</b>", {}, {}},
                                       {FaultKind::UnknownTag, 20, 3, "<x>", {}, {}}},
                                      {false, true, false});
    QVector<Fault> faults;
    QVector<bool> hidden;
    // Skipping empty parts lets the list be empty or end in a semicolon.
    for (const QString &entry : after.split(';', Qt::SkipEmptyParts)) {
        const QStringList words = entry.split(' ');
        // The kind's name is looked up and used at once, so a row must spell it as
        // faultKindFromName knows it. The third field is 1 here but 4 or 3 in the page before, so
        // the rows that expect true also need isNoWorse to disregard it.
        faults.append(
            Fault{*faultKindFromName(words.at(1)), words.at(0).toInt(), 1, words.at(2), {}, {}});
        // A fourth word, whatever it says, marks the fault as hidden.
        hidden.append(words.size() > 3);
    }
    // Takes out the </i>, four units at 3, and puts nothing in. The fix below names it as fault 0
    // of the page before.
    const Edit removal{3, 4, {}, 0, 0, {}, 3, 4, 0};
    QCOMPARE(isNoWorse(before, pageOf(faults, hidden), {{0, FixAction::RemoveTag, removal}}),
             noWorse);
}

// Fixes 0 to 7, of which 5 makes any page it is in worse: the first attempt
// tries all, then halves, so 5 alone is left out.
void FixPageTest::shouldKeepTheGroupsThatAreNoWorse()
{
    QVector<FaultFix> candidates;
    // The edits are one unit long and ten apart, so no two overlap, and the fault number tells
    // them apart in the result.
    for (int i = 0; i < 8; ++i)
        candidates.append({i, FixAction::RemoveTag, {10 * i, 1, {}, 0, 0, {}, 10 * i, 1, 0}});
    int attempts = 0;
    // Stands in for a check of the fixed page: it counts the calls and refuses each group that
    // holds fix 5.
    const QVector<FaultFix> kept = settledFixes(candidates, [&](const QVector<FaultFix> &fixes) {
        ++attempts;
        return std::none_of(fixes.begin(), fixes.end(),
                            [](const FaultFix &fix) { return fix.fault == 5; });
    });
    QStringList faults;
    for (const FaultFix &fix : kept)
        faults << QString::number(fix.fault);
    QCOMPARE(faults.join(' '), QStringLiteral("0 1 2 3 4 6 7"));
    // A group that passes is kept whole, so 0-3 and 6-7 are not split. One that fails is halved,
    // and a single fix that fails is dropped, as 5 is.
    QCOMPARE(attempts, 7); // all, 0-3, 4-7, 4-5, 4, 5, 6-7
    // If no group is accepted, no fix is kept, not even the last one tried.
    QCOMPARE(settledFixes(
                 candidates, [](const QVector<FaultFix> &) { return false; }, 3)
                 .size(),
             0);
}

void FixPageTest::shouldFixText_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("fixed");

    QTest::newRow("stray tags") << "<p>x</p></span>\n</br>"
                                << "<p>x</p>\n<br>";
    // An </i> goes in before </b>, which leaves the </i> after it with nothing to close, so that
    // one is taken out.
    QTest::newRow("misnested") << "<b><i>x</b></i>"
                               << "<b><i>x</i></b>";
    // The next <li>, the </ul> and the <div> each end an open element, so its end tag goes right
    // before them.
    QTest::newRow("an end tag before the tag that ends the element")
        << "<ul><li>a<li>b</ul><p>c<div>d</div>"
        << "<ul><li>a</li><li>b</li></ul><p>c</p><div>d</div>";
    QTest::newRow("innermost first, before the enclosing end tag")
        << "<table><tr><td>x</table>"
        << "<table><tr><td>x</td></tr></table>";
    // The end tags go in right before </body>, so the line end after x stays inside the <span>.
    QTest::newRow("where the text ends, before its </body> and </html>")
        << "<body><div><span>x\n</body>\n</html>\n"
        << "<body><div><span>x\n</span></div></body>\n</html>\n";
    QTest::newRow("at the end of the text") << "<div>x\n"
                                            << "<div>x\n</div>";
    // The name is taken from the start tag, letter case included, not made lower case.
    QTest::newRow("the name as the start tag spells it") << "<DIV><Span>x"
                                                         << "<DIV><Span>x</Span></DIV>";
    QTest::newRow("a bare <") << "a < b <= c"
                              << "a &lt; b &lt;= c";
    // In a cell HTML ignores </div>, </body> and </html>: the table outlasts
    // them, and what follows them stays in the cell.
    QTest::newRow("a table outlasts the end tags HTML ignores in it")
        << "<html><body><div><table><tr><td>x</div>\n</body>\n</html>\n"
        << "<html><body><div><table><tr><td>x\n\n\n</td></tr></table></div></body></html>";
    // In a table, HTML ignores </body> and </html>: the table outlasts them.
    QTest::newRow("after a </body> and </html> that close nothing")
        << "<body><table><tr><td>x\n</body>\n</html>\n"
        << "<body><table><tr><td>x\n\n\n</td></tr></table></body>";
    // The page is expected to stay as it is, and the test below then makes no demand on the faults
    // that remain.
    QTest::newRow("a special element that a formatting end tag seems to end") << "<b><p>x</b>y"
                                                                              << "<b><p>x</b>y";
}

void FixPageTest::shouldFixText()
{
    QFETCH(QString, page);
    QFETCH(QString, fixed);

    PageSettings project;
    const TextPositions lines(page);
    const PageChoice choice = fixingChoice({});
    const CheckedPage checked = checkPage(page, lines, project.settings, QString(), choice);
    // fixText starts from a check already made, so checked has to be the check of this very text,
    // with the same settings and choice.
    const FixedText result = fixText(page, checked, project.settings, QString(), choice, everyKind);
    QCOMPARE(result.text, fixed);
    // The fixes are those of the page as it was.
    QCOMPARE(editedText(page, result.fixes), fixed);
    // A page that stays as it is may hold faults that have no fix. One that was changed must come
    // out with none.
    if (page != fixed)
        QCOMPARE(kindsOf(result.page), QStringList());
}

void FixPageTest::shouldNeverMakeAPageWorse_data()
{
    QTest::addColumn<QByteArray>("page");

    // FUZZ_SEEDS_DIR has to be a string literal, which the build defines. A folder without files
    // adds no rows, and the random pages are still tested.
    const QDir seeds(QStringLiteral(FUZZ_SEEDS_DIR));
    for (const QString &name : seeds.entryList(QDir::Files))
        QTest::newRow(qPrintable("seed " + name)) << filefixtures::readBytes(seeds.filePath(name));
    // Pages of tags that HTML ends in many ways, in random order.
    const char *const pieces[] = {
        "<div>",      "</div>",     "<p>",      "</p>",     "<b>",        "</b>",        "<i>",
        "</i>",       "<ul>",       "</ul>",    "<li>",     "<table>",    "<tr>",        "<td>",
        "</td>",      "</table>",   "<html>",   "</html>",  "<head>",     "</head>",     "<body>",
        "</body>",    "x",          " < ",      "\n",       "<!-- c -->", "</br>",       "<br>",
        "<a href=x>", "</a>",       "<span>",   "</span>",  "<template>", "</template>", "<script>",
        "</script>",  "<textarea>", "<select>", "<option>", "é",          "😀",           "\r\n",
        "<h1>",       "</h2>",      "<form>",   "</form>",  "<button>",   "</li>"};
    // The fixed seed gives the same pages on each run, so a row such as "random 17" can be run
    // again by name. Changing the pieces or the order of the calls changes the pages.
    QRandomGenerator random(2026);
    for (int page = 0; page < 400; ++page) {
        QByteArray text;
        // From 0 to 39 pieces, so a page may be empty.
        const int count = random.bounded(40);
        for (int i = 0; i < count; ++i)
            text += pieces[random.bounded(int(std::size(pieces)))];
        QTest::newRow(qPrintable(QStringLiteral("random %1").arg(page))) << text;
    }
}

// Checked apart from the check the fixes pass themselves: see
// tests/reference/fixinvariants.h.
void FixPageTest::shouldNeverMakeAPageWorse()
{
    QFETCH(QByteArray, page);

    PageSettings project;
    // Null means that each invariant held. Otherwise the text names the broken one and becomes the
    // failure message.
    const char *broken = brokenFixInvariant(page, project.settings);
    QVERIFY2(!broken, broken);
    // The same page once more, as text this time. Bytes that are no UTF-8 become replacement
    // characters here, so for such a seed the two pages differ.
    broken = brokenFixInvariant(QString::fromUtf8(page.constData(), page.size()), project.settings);
    QVERIFY2(!broken, broken);
}

QTEST_GUILESS_MAIN(FixPageTest)
#include "tst_fixpage.moc"
