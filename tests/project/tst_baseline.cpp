/*
 * Tests a table of allowed fault counts, kept per file and per kind: which faults it hides, what
 * JSON it turns into and back, how its counts go down, and how it is saved to disk. Where a test
 * has a table, a slot of the same name ending in _data fills it and the test body runs once per
 * row. Rows name faults by their kind as plain strings; two helpers turn such names into faults
 * and the visible faults back into names. Each test builds its own Baseline, so their order does
 * not matter.
 */
#include "baseline.h"
#include "severity.h"

#include <QtTest>

using Counts = Baseline::Counts;
// addColumn and QFETCH carry the value in a QVariant, which needs this declaration. It must stay
// at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Counts)

namespace {

// Makes one fault per name, in the order given. Each name must be one that faultKindFromName
// knows, since its result is dereferenced without a check.
QVector<Fault> faultsOf(const QStringList &kinds)
{
    QVector<Fault> faults;
    // size() is read before the append, so the second field runs 0, 10, 20 and differs from fault
    // to fault.
    for (const QString &name : kinds)
        faults.append({*faultKindFromName(name), faults.size() * 10, 3, "<x>", {}, {}});
    return faults;
}

// The way back from faultsOf, for the faults still visible: keeps their order and repeats a kind
// as often as it is shown. hidden needs an entry for each fault, as both lists are read by the
// same index.
QStringList shownKinds(const QVector<Fault> &faults, const QVector<bool> &hidden)
{
    QStringList shown;
    for (int i = 0; i < faults.size(); ++i) {
        if (!hidden.at(i))
            shown << faultKindName(faults.at(i).kind);
    }
    return shown;
}

} // namespace

class BaselineTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs the private slots in this order and takes a slot ending in _data as the table of
    // the test before the suffix, so the two names must stay in step.
    void shouldHideUpToTheCount_data();
    void shouldHideUpToTheCount();
    void shouldWriteSortedStableJson();
    void shouldReadWhatItWrites();
    void shouldRejectBadFiles_data();
    void shouldRejectBadFiles();
    void shouldLowerCounts_data();
    void shouldLowerCounts();
    void shouldWriteAtomically();
};

// allowed is the entry of a.html; shown lists the kinds that must stay visible. An empty
// hiddenBefore means that no fault was hidden beforehand.
void BaselineTest::shouldHideUpToTheCount_data()
{
    QTest::addColumn<Counts>("allowed");
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<QList<bool>>("hiddenBefore");
    QTest::addColumn<QStringList>("shown");

    const Counts two{{"unclosed-element", 2}};
    const QStringList none;
    QTest::newRow("as many as allowed: all hidden")
        << two << QStringList{"unclosed-element", "unclosed-element"} << QList<bool>() << none;
    QTest::newRow("fewer than allowed: all hidden")
        << two << QStringList{"unclosed-element"} << QList<bool>() << none;
    // Three faults exceed the allowance of 2, so the whole kind comes back, not just the third
    // one. unknown-tag has no entry and is shown in any case.
    QTest::newRow("one more: every one of that kind shown")
        << two
        << QStringList{"unclosed-element", "unknown-tag", "unclosed-element", "unclosed-element"}
        << QList<bool>()
        << QStringList{"unclosed-element", "unknown-tag", "unclosed-element", "unclosed-element"};
    QTest::newRow("other kinds are not covered")
        << two << QStringList{"unclosed-element", "stray-closing-tag"} << QList<bool>()
        << QStringList{"stray-closing-tag"};
    // Of three faults one is already hidden, which leaves 2 to count. That equals the allowance,
    // so the other two are hidden as well.
    QTest::newRow("faults hidden in the page do not count")
        << two << QStringList{"unclosed-element", "unclosed-element", "unclosed-element"}
        << QList<bool>{true, false, false} << none;
    QTest::newRow("no entry: nothing hidden")
        << Counts() << QStringList{"unknown-tag"} << QList<bool>() << QStringList{"unknown-tag"};
}

void BaselineTest::shouldHideUpToTheCount()
{
    QFETCH(Counts, allowed);
    QFETCH(QStringList, faults);
    QFETCH(QList<bool>, hiddenBefore);
    QFETCH(QStringList, shown);
    Baseline baseline;
    baseline.setCounts("a.html", allowed);
    // An allowance under another file must not reach a.html: the row with a stray-closing-tag
    // would otherwise show nothing.
    baseline.setCounts("other.html", {{"stray-closing-tag", 5}});
    const QVector<Fault> list = faultsOf(faults);
    QVector<bool> before = hiddenBefore.toVector();
    // The added entries are false, so rows with an empty list start with nothing hidden, and at(i)
    // below stays in range.
    before.resize(list.size());
    QVector<bool> hidden = hiddenByBaseline(baseline, "a.html", list, before);
    // A fault is out of sight if either source hides it, so both are merged before the names are
    // collected.
    for (int i = 0; i < hidden.size(); ++i)
        hidden[i] = hidden.at(i) || before.at(i);
    QCOMPARE(shownKinds(list, hidden), shown);
}

void BaselineTest::shouldWriteSortedStableJson()
{
    Baseline baseline;
    // Files and kinds are set out of alphabetical order on purpose: the expected text has a.html
    // before z/last.html and stray-closing-tag before unknown-tag.
    baseline.setCounts("z/last.html", {{"unknown-tag", 1}});
    baseline.setCounts("a.html",
                       {{"unknown-tag", 3}, {"stray-closing-tag", 2}, {"unclosed-comment", 0}});
    // A count of 0 is not written, and a file left without kinds gets no entry, so neither
    // empty.html nor unclosed-comment appears below.
    baseline.setCounts("empty.html", {{"unknown-tag", 0}});
    // Compared byte for byte, including the indent of four spaces and the line end after the last
    // brace.
    const QByteArray expected = "{\n"
                                "    \"a.html\": {\n"
                                "        \"stray-closing-tag\": {\n"
                                "            \"count\": 2\n"
                                "        },\n"
                                "        \"unknown-tag\": {\n"
                                "            \"count\": 3\n"
                                "        }\n"
                                "    },\n"
                                "    \"z/last.html\": {\n"
                                "        \"unknown-tag\": {\n"
                                "            \"count\": 1\n"
                                "        }\n"
                                "    }\n"
                                "}\n";
    QCOMPARE(baseline.toJson(), expected);
}

void BaselineTest::shouldReadWhatItWrites()
{
    Baseline baseline;
    baseline.setCounts("b.html", {{"unclosed-element", 7}});
    // A name beyond ASCII, in the folder and in the file, has to survive the trip through UTF-8.
    baseline.setCounts(QString::fromUtf8("ä/ü.html"), {{"unknown-tag", 1}});
    QString error;
    const std::optional<Baseline> read = Baseline::fromJson(baseline.toJson(), error);
    QVERIFY2(read, qPrintable(error));
    QVERIFY(*read == baseline);
    // Equal values must also give equal text, so reading and writing again leaves a file
    // unchanged.
    QCOMPARE(read->toJson(), baseline.toJson());
}

// Each row pairs a text with the exact message; the four rows with a malformed entry share one
// message that names the file.
void BaselineTest::shouldRejectBadFiles_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");

    // The text is 6 bytes long, so the byte reported is the one just past its end.
    QTest::newRow("not JSON") << QByteArray("{\"a\": ")
                              << "not JSON: unterminated object at byte 6";
    QTest::newRow("an array") << QByteArray("[]") << "not an object of files";
    QTest::newRow("a count that is not a number")
        << QByteArray(R"({"a.html": {"unknown-tag": {"count": "3"}}})")
        << "the entry of 'a.html' is not an object of kinds, each with a count";
    QTest::newRow("a negative count")
        << QByteArray(R"({"a.html": {"unknown-tag": {"count": -1}}})")
        << "the entry of 'a.html' is not an object of kinds, each with a count";
    // JSON does not tell whole numbers from others, so a fraction has to be refused explicitly
    // rather than cut to 1.
    QTest::newRow("a count with a fraction")
        << QByteArray(R"({"a.html": {"unknown-tag": {"count": 1.5}}})")
        << "the entry of 'a.html' is not an object of kinds, each with a count";
    QTest::newRow("a kind without its object")
        << QByteArray(R"({"a.html": {"unknown-tag": 2}})")
        << "the entry of 'a.html' is not an object of kinds, each with a count";
}

void BaselineTest::shouldRejectBadFiles()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    QString reason;
    QVERIFY(!Baseline::fromJson(json, reason));
    QCOMPARE(reason, error);
}

// before is the stored entry, found the faults of a new run, after the entry that must remain. For
// known kinds that is the smaller of both numbers, and a result of 0 removes the kind.
void BaselineTest::shouldLowerCounts_data()
{
    QTest::addColumn<Counts>("before");
    QTest::addColumn<Counts>("found");
    QTest::addColumn<Counts>("after");
    QTest::addColumn<QStringList>("unknown"); // kinds kept as they are

    QTest::newRow("fewer faults: lowered")
        << Counts{{"unknown-tag", 5}} << Counts{{"unknown-tag", 2}} << Counts{{"unknown-tag", 2}}
        << QStringList();
    // The smaller of 1 and 4 is 1: new faults do not widen the allowance.
    QTest::newRow("more faults: kept, never raised")
        << Counts{{"unknown-tag", 1}} << Counts{{"unknown-tag", 4}} << Counts{{"unknown-tag", 1}}
        << QStringList();
    QTest::newRow("a kind fixed: dropped")
        << Counts{{"unknown-tag", 1}, {"unclosed-element", 2}} << Counts{{"unclosed-element", 2}}
        << Counts{{"unclosed-element", 2}} << QStringList();
    QTest::newRow("a new kind: not added")
        << Counts{{"unknown-tag", 1}} << Counts{{"unknown-tag", 1}, {"unclosed-comment", 1}}
        << Counts{{"unknown-tag", 1}} << QStringList();
    // The misspelt name is deliberate, so leave it. No fault can be found under it, and the usual
    // rule would drop it as fixed; instead its 3 stays and the name is returned, while the known
    // kind still goes from 2 to 1.
    QTest::newRow("a kind of no name known: kept as it is, and told")
        << Counts{{"unclosed-elemnt", 3}, {"unclosed-element", 2}}
        << Counts{{"unclosed-element", 1}}
        << Counts{{"unclosed-elemnt", 3}, {"unclosed-element", 1}}
        << QStringList{"unclosed-elemnt"};
}

void BaselineTest::shouldLowerCounts()
{
    QFETCH(Counts, before);
    QFETCH(Counts, found);
    QFETCH(Counts, after);
    QFETCH(QStringList, unknown);
    Baseline baseline;
    baseline.setCounts("a.html", before);
    // lowerCounts changes the baseline in place and returns the unknown kinds, so this call must
    // come before the counts are compared.
    QCOMPARE(baseline.lowerCounts("a.html", found), unknown);
    QCOMPARE(baseline.counts("a.html"), after);
}

void BaselineTest::shouldWriteAtomically()
{
    QTemporaryDir directory;
    const QString fileName = directory.filePath("brackwise-suppressions.json");
    Baseline baseline;
    baseline.setCounts("a.html", {{"unknown-tag", 1}});
    QString error;
    QVERIFY2(baseline.write(fileName, error), qPrintable(error));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), baseline.toJson());
    // A temporary file left behind by the write would show up here as a second entry.
    QCOMPARE(QDir(directory.path()).entryList(QDir::Files),
             QStringList{"brackwise-suppressions.json"});

    // The folder 'missing' does not exist, so the write has to fail and name the path in its
    // message.
    QVERIFY(!baseline.write(directory.filePath("missing/brackwise-suppressions.json"), error));
    QVERIFY2(error.startsWith("cannot write '" + directory.filePath("missing/")),
             qPrintable(error));

    // A missing file is an empty baseline.
    const std::optional<Baseline> none = Baseline::read(directory.filePath("none.json"), error);
    QVERIFY(none && none->files().isEmpty());
}

// Runs without a GUI application, so no display is needed. The .moc include below is required
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(BaselineTest)
#include "tst_baseline.moc"
