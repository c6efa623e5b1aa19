/*
 * Runs codeActions on small pages held in memory and compares the JSON it returns: titles, kinds,
 * diagnostics and the edits themselves. The table-driven tests build a request and a document, ask
 * for the actions, pick one and play its edit back onto the text with applied, so that the
 * expected value is a whole page and not a list of ranges. The last test looks instead at edits to
 * a brackwise.toml beside the page. Settings and a read configuration are handed over by address,
 * so they stay in local variables that outlive the calls.
 */
#include "codeactions.h"
#include "filefixtures.h"
#include "fixinvariants.h"
#include "projectconfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

// The code actions of brackwise-lsp, in process: which are offered for a
// fault, what each changes, and which a request's kinds leave out.
class TestCodeActions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the _data slot of the same name and calls it once for each row, so
    // the two have to be renamed together.
    void shouldOfferTheFixesOfAFault_data();
    void shouldOfferTheFixesOfAFault();
    void shouldOfferFixAllWhereAsked_data();
    void shouldOfferFixAllWhereAsked();
    void shouldDisableForTheLineWhereItStartsInText_data();
    void shouldDisableForTheLineWhereItStartsInText();
    void shouldAddAnUnknownTagToTheProject();
};

namespace {

// Shared by documentOf, requestAt and applied, which looks up the edits under "changes" by this
// very string. Under another URI it would find none there and return the text unchanged.
const QString pageUri = QStringLiteral("file:///site/page.html");

// The document keeps the address of builtin's settings, so builtin must be a variable that lives
// until codeActions is done. Version 3 is what shouldOfferFixAllWhereAsked later expects to find
// in a versioned edit.
DocumentToCheck documentOf(const QString &text, const BuiltinSettings &builtin,
                           const QString &uri = pageUri)
{
    DocumentSettings settings;
    settings.settings = &builtin.settings;
    return {uri, 3, text, settings, {}};
}

// The range is empty, start and end being the same place, as when a client asks at the cursor.
// Without a list of kinds the request filters nothing.
CodeActionParams requestAt(int line, int character, std::optional<QStringList> only = {})
{
    return {pageUri, {{line, character}, {line, character}}, {}, std::move(only)};
}

// The text that applying an action's edit to the document makes, whether
// the edit comes as changes or as document changes.
QString applied(const QString &text, const QJsonObject &action)
{
    const QJsonObject edit = action.value("edit").toObject();
    QJsonArray edits = edit.value("changes").toObject().value(pageUri).toArray();
    // A missing "documentChanges" reads as an empty array, so the loop does not run and the edits
    // found under "changes" stand.
    for (const QJsonValue &change : edit.value("documentChanges").toArray())
        edits = change.toObject().value("edits").toArray();
    QString result = text;
    // From the last to the first, so that the earlier edits' places hold;
    // inserts at one place keep their order.
    for (int i = edits.size() - 1; i >= 0; --i) {
        const QJsonObject range = edits.at(i).toObject().value("range").toObject();
        const auto offsetOf = [&](const QJsonObject &position) {
            int offset = 0;
            for (int line = 0; line < position.value("line").toInt(); ++line)
                offset = int(text.indexOf('\n', offset)) + 1;
            return offset + position.value("character").toInt();
        };
        const int start = offsetOf(range.value("start").toObject());
        const int end = offsetOf(range.value("end").toObject());
        // One call serves all three sorts of edit: with start equal to end it inserts, with an
        // empty newText it deletes, otherwise it replaces.
        result.replace(start, end - start, edits.at(i).toObject().value("newText").toString());
    }
    return result;
}

// "TITLE [KIND] preferred" for each action.
QStringList titlesOf(const QJsonArray &actions)
{
    QStringList titles;
    for (const QJsonValue &value : actions) {
        const QJsonObject action = value.toObject();
        // A missing "isPreferred" reads as false, so such an action simply gets no suffix.
        titles << action.value("title").toString() + " [" + action.value("kind").toString() + "]" +
                      (action.value("isPreferred").toBool() ? " preferred" : "");
    }
    return titles;
}

// Gives the first action whose title starts with the prefix, or an empty object when there is
// none; callers use isEmpty() to tell that an action was not offered.
QJsonObject actionTitled(const QJsonArray &actions, const QString &prefix)
{
    for (const QJsonValue &value : actions) {
        if (value.toObject().value("title").toString().startsWith(prefix))
            return value.toObject();
    }
    return {};
}

} // namespace

// The titles are compared as a list, so their order counts too: the fix comes first, then the
// disabling comment, then the fix for the whole page.
void TestCodeActions::shouldOfferTheFixesOfAFault_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("character"); // where the request is, on line 0
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("fixed"); // by the first action

    // The stray tag takes up characters 8 to 11, so a request at 9 is inside it, and the fix
    // deletes just those four characters.
    QTest::newRow("a stray closing tag")
        << "<p>x</p></i>\n"
        << 9
        << QStringList{"Remove the stray </i> [quickfix] preferred",
                       "Disable stray-closing-tag for this line [quickfix]",
                       "Fix all fixable faults [source.fixAll.brackwise]"}
        << "<p>x</p>\n";
    // HTML parsers turn </br> into a <br> element, so the fix replaces the tag; deleting it would
    // lose a line break that the page shows.
    QTest::newRow("a stray </br>")
        << "a</br>\n"
        << 2
        << QStringList{"Write <br> for the stray </br> [quickfix] preferred",
                       "Disable stray-closing-tag for this line [quickfix]",
                       "Fix all fixable faults [source.fixAll.brackwise]"}
        << "a<br>\n";
    // The request is on the 'b' of <b>, but the edit lands at character 9, in front of </div>,
    // where the parent's end closes the element.
    QTest::newRow("an unclosed element")
        << "<div><b>x</div>\n"
        << 6
        << QStringList{"Add </b> where HTML ends the element [quickfix] preferred",
                       "Disable unclosed-element for this line [quickfix]",
                       "Fix all fixable faults [source.fixAll.brackwise]"}
        << "<div><b>x</b></div>\n";
    QTest::newRow("a bare <")
        << "<p>a < b</p>\n"
        << 5
        << QStringList{"Write &lt; for the '<' that starts no tag [quickfix] preferred",
                       "Disable bare-less-than for this line [quickfix]",
                       "Fix all fixable faults [source.fixAll.brackwise]"}
        << "<p>a &lt; b</p>\n";
    // With no fix to offer, the disabling comment is the first action, and so the one that is
    // applied. It is not marked as preferred.
    QTest::newRow("no fix for an unclosed comment, and no fix all")
        << "<!-- x\n"
        << 1 << QStringList{"Disable unclosed-comment for this line [quickfix]"}
        << "<!-- brackwise-disable-next-line unclosed-comment -->\n<!-- x\n";
    // The page does have a fault, the </i> at character 9, but the request at 1 is in <p>. Not
    // even the fix for the whole page is offered then.
    QTest::newRow("nothing where no fault is")
        << "<p>x</p> </i>" << 1 << QStringList{} << QString();
}

void TestCodeActions::shouldOfferTheFixesOfAFault()
{
    QFETCH(QString, text);
    QFETCH(int, character);
    QFETCH(QStringList, titles);
    QFETCH(QString, fixed);

    const BuiltinSettings builtin;
    const QJsonArray actions = codeActions(requestAt(0, character), documentOf(text, builtin), {});
    QCOMPARE(titlesOf(actions), titles);
    // With no actions there is no first one to apply, so the row's empty "fixed" is not looked at.
    if (titles.isEmpty())
        return;
    const QJsonObject first = actions.first().toObject();
    QCOMPARE(applied(text, first), fixed);
    // The action carries the one fault it answers, which lets a client tie the fix to the
    // diagnostic it shows.
    const QJsonArray diagnostics = first.value("diagnostics").toArray();
    QCOMPARE(diagnostics.size(), 1);
    QCOMPARE(diagnostics.first().toObject().value("source").toString(), "brackwise");
}

// Kinds form a hierarchy split at the dots: "source" and "source.fixAll" both take in
// "source.fixAll.brackwise", while "refactor" matches none of the actions. An empty list in the
// first row means that the request names no kinds at all.
void TestCodeActions::shouldOfferFixAllWhereAsked_data()
{
    QTest::addColumn<QStringList>("only");
    QTest::addColumn<bool>("documentChanges");
    QTest::addColumn<QStringList>("kinds");

    const QStringList both{"quickfix", "quickfix", "source.fixAll.brackwise"};
    QTest::newRow("every kind") << QStringList() << false << both;
    QTest::newRow("source") << QStringList{"source"} << false
                            << QStringList{"source.fixAll.brackwise"};
    QTest::newRow("source.fixAll, as on save")
        << QStringList{"source.fixAll"} << true << QStringList{"source.fixAll.brackwise"};
    QTest::newRow("quickfix") << QStringList{"quickfix"} << true
                              << QStringList{"quickfix", "quickfix"};
    QTest::newRow("refactor") << QStringList{"refactor"} << false << QStringList{};
}

void TestCodeActions::shouldOfferFixAllWhereAsked()
{
    QFETCH(QStringList, only);
    QFETCH(bool, documentChanges);
    QFETCH(QStringList, kinds);

    const BuiltinSettings builtin;
    const QString text = "<ul>\n<li>a</i>\n<li>b</ul>\n<b><i>x</b></i> a < b\n";
    const QJsonArray actions =
        codeActions(requestAt(1, 6, only.isEmpty() ? std::nullopt : std::optional(only)),
                    documentOf(text, builtin), {documentChanges, false});
    QStringList shown;
    for (const QJsonValue &action : actions)
        shown << action.toObject().value("kind").toString();
    QCOMPARE(shown, kinds);
    if (!kinds.contains("source.fixAll.brackwise"))
        return;
    const QJsonObject all = actionTitled(actions, "Fix all");
    // Faults on lines the request does not touch are mended too. The first </li> goes right before
    // the next <li>, after the line break, and the crossed pair is mended by adding </i> before
    // </b> and removing the later one.
    QCOMPARE(applied(text, all),
             QString("<ul>\n<li>a\n</li><li>b</li></ul>\n<b><i>x</i></b> a &lt; b\n"));
    const QJsonObject edit = all.value("edit").toObject();
    // Only the documentChanges form has room for a version, by which a client can tell that an
    // edit was made for an older text. The 3 comes from documentOf.
    if (documentChanges) {
        const QJsonObject document = edit.value("documentChanges")
                                         .toArray()
                                         .first()
                                         .toObject()
                                         .value("textDocument")
                                         .toObject();
        QCOMPARE(document.value("version").toInt(), 3);
    } else {
        QVERIFY(edit.contains("changes"));
    }
}

void TestCodeActions::shouldDisableForTheLineWhereItStartsInText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("character");
    QTest::addColumn<QString>("disabled"); // empty: not offered

    // The inserted line repeats the two spaces and the tab, so the comment lines up with the tag
    // it is for.
    QTest::newRow("the line's indentation")
        << "<div>\n  \t<foo></foo>\n</div>\n"
        << 1 << 4
        << "<div>\n  \t<!-- brackwise-disable-next-line unknown-tag -->\n  \t<foo></foo>\n</div>\n";
    QTest::newRow("the line's own line end") << "<div>\r\n  <foo></foo>\r\n</div>\r\n"
                                             << 1 << 3
                                             << "<div>\r\n  <!-- brackwise-disable-next-line "
                                                "unknown-tag -->\r\n  <foo></foo>\r\n</div>\r\n";
    QTest::newRow("the last line, ended as the one before")
        << "<p>x</p>\r\n<foo>" << 1 << 1
        << "<p>x</p>\r\n<!-- brackwise-disable-next-line unknown-tag -->\r\n<foo>";
    QTest::newRow("not inside a tag")
        << "<a href=\"x\"\n   title=\"y\"><foo>" << 1 << 15 << QString();
    QTest::newRow("not inside a comment") << "<!-- a\n --><foo>" << 1 << 5 << QString();
    QTest::newRow("not inside a script") << "<script>\nf()</script><foo>" << 1 << 14 << QString();
}

void TestCodeActions::shouldDisableForTheLineWhereItStartsInText()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(int, character);
    QFETCH(QString, disabled);

    const BuiltinSettings builtin;
    const QJsonArray actions =
        codeActions(requestAt(line, character), documentOf(text, builtin), {});
    const QJsonObject disable = actionTitled(actions, "Disable");
    // Checks both ways: an action where the row expects none fails as well as a missing one.
    QCOMPARE(disable.isEmpty(), disabled.isEmpty());
    if (!disabled.isEmpty())
        QCOMPARE(applied(text, disable), disabled);
}

// Goes through two states of one project: first without a brackwise.toml, where the action has to
// create the file, then with one, where it extends the list. Character 25 is the 'f' of <foo>,
// which starts at 24 after <my-thing></my-thing>.
void TestCodeActions::shouldAddAnUnknownTagToTheProject()
{
    const BuiltinSettings builtin;
    const QString text = "<p><my-thing></my-thing><foo></foo></p>\n";
    QTemporaryDir dir;
    const QString page = dir.filePath("page.html");
    // The page is never written to disk; its path only tells where the project's file belongs.
    const QString pageUriHere = QUrl::fromLocalFile(page).toString();
    const CodeActionParams request{pageUriHere, {{0, 25}, {0, 25}}, {}, std::nullopt};

    // No brackwise.toml in force: one next to the page, where the client can
    // make files.
    QJsonArray actions = codeActions(request, documentOf(text, builtin, pageUriHere), {true, true});
    QJsonObject add = actionTitled(actions, "Add <foo> to extend-double-tags");
    QVERIFY(!add.isEmpty());
    // A client carries out documentChanges in order, so the file has to be created before the edit
    // that fills it.
    const QJsonArray changes = add.value("edit").toObject().value("documentChanges").toArray();
    QCOMPARE(changes.size(), 2);
    const QString tomlUri = QUrl::fromLocalFile(dir.filePath("brackwise.toml")).toString();
    QCOMPARE(changes.at(0).toObject().value("kind").toString(), "create");
    QCOMPARE(changes.at(0).toObject().value("uri").toString(), tomlUri);
    QCOMPARE(changes.at(1)
                 .toObject()
                 .value("edits")
                 .toArray()
                 .first()
                 .toObject()
                 .value("newText")
                 .toString(),
             "extend-double-tags = ['foo']\n");
    // The second flag is off: a client that cannot create files is not offered an action that
    // needs a new one.
    QVERIFY(
        actionTitled(codeActions(request, documentOf(text, builtin, pageUriHere), {true, false}),
                     "Add <foo>")
            .isEmpty());

    // One in force: its list gets the tag.
    QVERIFY(writeFile(dir.filePath("brackwise.toml"),
                      "# the project\nextend-double-tags = [\"my-thing\"]\n[severity]\n"));
    const ConfigReading reading = readProjectConfig(dir.filePath("brackwise.toml"));
    QVERIFY(reading.config);
    BuiltinSettings project;
    // Points into reading, which must therefore outlive the codeActions call below.
    project.settings.config = &*reading.config;
    actions = codeActions(request, documentOf(text, project, pageUriHere), {false, false});
    add = actionTitled(actions, "Add <foo> to extend-double-tags");
    const QJsonArray edits =
        add.value("edit").toObject().value("changes").toObject().value(tomlUri).toArray();
    // The file exists now, so the action is offered with both flags off, and its edit comes under
    // "changes".
    QCOMPARE(edits.size(), 1);
    const QJsonObject edit = edits.first().toObject();
    QCOMPARE(edit.value("newText").toString(), ", 'foo'");
    QCOMPARE(edit.value("range").toObject().value("start").toObject().value("line").toInt(), 1);
    QCOMPARE(edit.value("range").toObject().value("start").toObject().value("character").toInt(),
             32);
}

QTEST_GUILESS_MAIN(TestCodeActions)
#include "tst_codeactions.moc"
