/*
 * Answers an editor's request for code actions on one page. codeActions makes an Actions object,
 * whose constructor checks the page and works out its fixes; all() then walks the faults and adds
 * quick fixes for those that are shown and asked for, and after them one action that fixes the
 * whole page. The actions carry their edits as JSON for the client to apply, and nothing is
 * written to disk here. Offsets into the page become line and character through one
 * ProtocolPositions, so they refer to the text as the request found it.
 */
#include "codeactions.h"

#include "builtintags.h"
#include "configedit.h"
#include "diagnostics.h"
#include "faultfixes.h"
#include "fixpage.h"
#include "fixrules.h"
#include "projectconfig.h"
#include "regularfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("brackwise-lsp", text);
}

const QString quickFix = QStringLiteral("quickfix");
const QString fixAll = QStringLiteral("source.fixAll.brackwise");

// Whether only asks for actions of a kind: an entry that is the kind or a
// kind it is part of ("source" holds "source.fixAll.brackwise").
bool isAskedFor(const std::optional<QStringList> &only, const QString &kind)
{
    // No list at all means that the client takes any kind; an empty list matches none.
    if (!only)
        return true;
    for (const QString &asked : *only) {
        // The dot keeps the match to whole parts of the name: "source.fixAll" holds
        // "source.fixAll.brackwise", but "source.fix" does not.
        if (kind == asked || kind.startsWith(asked + QLatin1Char('.')))
            return true;
    }
    return false;
}

// Whether a line that holds a fault at faultStart starts in the page's text,
// not inside a tag, a comment or the text of a script or textarea, as far as
// a look around tells: the line before ends with a '>' (or there is none),
// and no end tag of an element of raw text comes on the line before the
// fault. The check reads a comment anywhere, so it cannot tell.
bool startsInText(const QString &text, int lineStart, int faultStart)
{
    int before = lineStart;
    // Steps back over line ends and blank lines too, so the character tested is the last one
    // before this line that is not a blank.
    while (before > 0 && text.at(before - 1).isSpace())
        --before;
    if (before > 0 && text.at(before - 1) != QLatin1Char('>'))
        return false;
    const QString line = text.mid(lineStart, faultStart - lineStart);
    for (const char *element :
         {"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes"}) {
        // An end tag of script before the fault shows that the line began inside the script, where
        // an inserted comment would be script text, even if the line before happened to end with a
        // '>'.
        if (line.contains(QStringLiteral("</") + QLatin1String(element), Qt::CaseInsensitive))
            return false;
    }
    return true;
}

// The page of a request, checked as for its fixes, and what to answer with.
class Actions
{
public:
    // Members are initialized in the order of their declaration, not of this list: page needs
    // positions and choice, and fixes needs page, so the declarations below must keep that order.
    // The three arguments are held by reference and must outlive the object.
    Actions(const CodeActionParams &request, const DocumentToCheck &document,
            const ClientEdits &edits)
        : request(request), document(document), edits(edits), positions(document.text),
          choice(fixingChoice(document.choice)),
          page(checkPage(document.text, positions.lines(), *document.settings.settings,
                         document.settings.baselineKey, choice)),
          fixes(faultFixes(document.text, page.faults, page.suppressions, fixableKinds()))
    {
    }

    // Fix all where asked for by name, or, among the rest, where a fault is.
    QJsonArray all()
    {
        QJsonArray actions;
        bool faultAsked = false;
        for (int i = 0; i < page.faults.size(); ++i) {
            if (!isShown(i) || !isAsked(i))
                continue;
            // Set before the kind is looked at, so that a request without a list gets the fix for
            // the whole page only when some shown fault was asked for.
            faultAsked = true;
            if (isAskedFor(request.only, quickFix))
                addQuickFixes(i, actions);
        }
        // A client that names the kind gets this action wherever its range lies. Without a list, a
        // caret far from any fault gets nothing.
        if ((request.only || faultAsked) && isAskedFor(request.only, fixAll) && !fixes.isEmpty())
            addFixAll(actions);
        return actions;
    }

private:
    bool isShown(int fault) const
    {
        // Follows the document's own choice, not the one made for fixing that the page was checked
        // with. A suppressed fault, or a warning where only errors are wanted, thus gets no
        // actions of its own.
        return page.suppressions.at(fault).kind == FaultSuppression::None &&
               !(document.choice.errorsOnly &&
                 document.settings.settings->severity.isWarning(page.faults.at(fault).kind));
    }

    // Whether the fault's range touches the request's, or a diagnostic of the
    // request names it.
    bool isAsked(int index) const
    {
        const Fault &fault = page.faults.at(index);
        const ProtocolPosition start = positions.positionAt(fault.offset);
        const ProtocolPosition end = positions.positionAt(fault.offset + fault.length);
        const auto before = [](ProtocolPosition a, ProtocolPosition b) {
            return a.line < b.line || (a.line == b.line && a.character < b.character);
        };
        // The two ranges touch unless one ends before the other starts. For a fault at characters
        // 4 to 10 of a line, a caret at 10 still counts, since 10 is not before 10; at 11 it does
        // not.
        if (!before(end, request.range.start) && !before(request.range.end, start))
            return true;
        for (const DiagnosticKey &key : request.diagnostics) {
            // Kind and start identify the fault; the diagnostic's end is not compared.
            if (key.code == faultKindName(fault.kind) && key.start.line == start.line &&
                key.start.character == start.character)
                return true;
        }
        return false;
    }

    void addQuickFixes(int index, QJsonArray &actions)
    {
        const Fault &fault = page.faults.at(index);
        for (const FaultFix &fix : fixes) {
            if (fix.fault != index)
                continue;
            // Each fix is made by itself, and one that comes back with no edits is not offered.
            // The edits returned are used, not the one in fix, as there may be several.
            const FixedText fixed = fixOne(document.text, page, fix, *document.settings.settings,
                                           document.settings.baselineKey, choice);
            if (!fixed.fixes.isEmpty())
                actions.append(
                    action(titleOf(fix), quickFix, index, documentEdit(fixed.fixes), true));
        }
        if (fault.kind == FaultKind::UnknownTag)
            addExtendedList(index, actions);
        // A fault in a directive is not answered with one more directive.
        if (fault.kind != FaultKind::UnusedDirective && fault.kind != FaultKind::InvalidDirective)
            addDisableForLine(index, actions);
    }

    QString titleOf(const FaultFix &fix) const
    {
        const Fault &fault = page.faults.at(fix.fault);
        switch (fix.action) {
        case FixAction::RemoveTag:
            // An edit of one character takes out the slash and keeps the tag, so the title shows
            // the tag without its character at index 1. A longer edit removes the tag.
            if (fix.edit.length == 1)
                return tr("Write %1 for the stray %2")
                    .arg(QString(fault.tag).remove(1, 1), fault.tag);
            return tr("Remove the stray %1").arg(fault.tag);
        case FixAction::InsertEndTag:
            return tr("Add %1 where HTML ends the element").arg(insertedText(fix.edit));
        case FixAction::EscapeLessThan:
            return tr("Write &lt; for the '<' that starts no tag");
        case FixAction::None:
            break;
        }
        return QString();
    }

    QString insertedText(const Edit &edit) const
    {
        // The middle part is copied from the page by offset, so it keeps the page's own spelling,
        // and the offsets hold for the unedited text alone.
        return QLatin1String(edit.before) + document.text.mid(edit.copyFrom, edit.copyLength) +
               QLatin1String(edit.after);
    }

    QJsonObject textEdit(int from, int to, const QString &text) const
    {
        return textEdit(positions.positionAt(from), positions.positionAt(to), text);
    }

    // Takes ready positions, for edits to a file other than the page, whose offsets the page's
    // positions could not convert.
    static QJsonObject textEdit(ProtocolPosition from, ProtocolPosition to, const QString &text)
    {
        const auto position = [](ProtocolPosition at) {
            return QJsonObject{{QStringLiteral("line"), at.line},
                               {QStringLiteral("character"), at.character}};
        };
        return {{QStringLiteral("range"), QJsonObject{{QStringLiteral("start"), position(from)},
                                                      {QStringLiteral("end"), position(to)}}},
                {QStringLiteral("newText"), text}};
    }

    // The page's edits as a workspace edit: versioned where the client
    // takes that.
    QJsonObject documentEdit(const QVector<FaultFix> &made) const
    {
        QJsonArray textEdits;
        // The ranges all refer to the page before any edit, as the protocol has it for edits in
        // one array, so no offset is shifted by the edits before it.
        for (const FaultFix &fix : made)
            textEdits.append(textEdit(fix.edit.offset, fix.edit.end(), insertedText(fix.edit)));
        return workspaceEdit(document.uri, document.version, textEdits);
    }

    QJsonObject workspaceEdit(const QString &uri, const QJsonValue &version,
                              const QJsonArray &textEdits) const
    {
        // The plain form maps a URI to its edits and has no place for a version, so the version is
        // dropped.
        if (!edits.documentChanges)
            return {{QStringLiteral("changes"), QJsonObject{{uri, textEdits}}}};
        const QJsonObject identifier{{QStringLiteral("uri"), uri},
                                     {QStringLiteral("version"), version}};
        return {{QStringLiteral("documentChanges"),
                 QJsonArray{QJsonObject{{QStringLiteral("textDocument"), identifier},
                                        {QStringLiteral("edits"), textEdits}}}}};
    }

    QJsonObject action(const QString &title, const QString &kind, int fault,
                       const QJsonObject &edit, bool preferred) const
    {
        QJsonObject object{{QStringLiteral("title"), title},
                           {QStringLiteral("kind"), kind},
                           {QStringLiteral("edit"), edit}};
        if (preferred)
            object.insert(QStringLiteral("isPreferred"), true);
        // An index of -1 marks an action that belongs to no single fault, such as the fix for the
        // whole page.
        if (fault >= 0)
            object.insert(QStringLiteral("diagnostics"), QJsonArray{diagnosticOf(fault)});
        return object;
    }

    QJsonObject diagnosticOf(int index) const
    {
        const Fault &fault = page.faults.at(index);
        const bool fixable = std::any_of(fixes.begin(), fixes.end(),
                                         [&](const FaultFix &fix) { return fix.fault == index; });
        // Parsing the text of diagnosticJson back into an object keeps one writer for the form of
        // a diagnostic, at the price of a parse for each action.
        return QJsonDocument::fromJson(
                   diagnosticJson(document.uri, fault,
                                  document.settings.settings->severity.isWarning(fault.kind),
                                  positions, fixable))
            .object();
    }

    void addFixAll(QJsonArray &actions) const
    {
        // Works on the whole page and all fixable kinds, whatever range the request had.
        const FixedText fixed = fixText(document.text, page, *document.settings.settings,
                                        document.settings.baselineKey, choice, fixableKinds());
        // There may be fixes to try and yet none that fixText made; an action without edits is not
        // offered.
        if (fixed.fixes.isEmpty())
            return;
        actions.append(
            action(tr("Fix all fixable faults"), fixAll, -1, documentEdit(fixed.fixes), false));
    }

    void addDisableForLine(int index, QJsonArray &actions) const
    {
        const Fault &fault = page.faults.at(index);
        const QString &text = document.text;
        const ProtocolPosition at = positions.positionAt(fault.offset);
        const int lineStart = positions.offsetAt(text, {at.line, 0});
        // In a tag or a script the directive would not be read as a comment by a browser, so no
        // action is offered there.
        if (!startsInText(text, lineStart, fault.offset))
            return;
        int indentEnd = lineStart;
        while (indentEnd < text.size() &&
               (text.at(indentEnd) == QLatin1Char(' ') || text.at(indentEnd) == QLatin1Char('\t')))
            ++indentEnd;
        const QString name = faultKindName(fault.kind);
        // The directive becomes a line of its own above the fault, with the same indent and the
        // page's kind of line end. The faulty line is pushed down whole, and each offset from
        // lineStart on grows by line.size().
        const QString line = text.mid(lineStart, indentEnd - lineStart) +
                             QStringLiteral("<!-- brackwise-disable-next-line ") + name +
                             QStringLiteral(" -->") + lineEndAfter(lineStart);
        // Made and checked as a fix: the fault hidden, nothing new.
        const FaultFix directive{
            -1,
            FixAction::None,
            {lineStart, 0, line.toUtf8(), 0, 0, {}, lineStart, 0, line.size()}};
        const QString tried = editedText(text, {directive});
        // The edited text needs positions of its own, since the new line moves the ones that
        // follow.
        const CheckedPage after =
            checkPage(tried, TextPositions(tried), *document.settings.settings,
                      document.settings.baselineKey, choice);
        // Both tests are needed: the first compares the whole page before and after, the second
        // makes sure that this very fault is the one hidden.
        if (!isNoWorse(page, after, {directive}) || !hides(after, fault, line.size()))
            return;
        actions.append(action(
            tr("Disable %1 for this line").arg(name), quickFix, index,
            workspaceEdit(document.uri, document.version, {textEdit(lineStart, lineStart, line)}),
            false));
    }

    // The line end of the line that starts at lineStart, or of the line
    // before it when it is the last and has none.
    QString lineEndAfter(int lineStart) const
    {
        const QString &text = document.text;
        int end = lineStart;
        while (end < text.size() && text.at(end) != QLatin1Char('\n') &&
               text.at(end) != QLatin1Char('\r'))
            ++end;
        if (end == text.size()) {
            // A page of a single line without an end has no example to follow.
            if (lineStart == 0)
                return QStringLiteral("\n");
            // Looks at the last character of the line end before. In "a\r\nb" the last line starts
            // at 3, so end is 2, the line feed, and one step back reaches the carriage return,
            // from which the pair is recognized below.
            end = lineStart - 1;
            if (text.at(end) == QLatin1Char('\n') && end > 0 &&
                text.at(end - 1) == QLatin1Char('\r'))
                --end;
        }
        if (text.at(end) == QLatin1Char('\n'))
            return QStringLiteral("\n");
        return end + 1 < text.size() && text.at(end + 1) == QLatin1Char('\n')
                   ? QStringLiteral("\r\n")
                   : QStringLiteral("\r");
    }

    static bool hides(const CheckedPage &after, const Fault &fault, int moved)
    {
        for (int i = 0; i < after.faults.size(); ++i) {
            const Fault &now = after.faults.at(i);
            // The fault is looked for where the inserted line has pushed it: from offset 120, a
            // directive line of 50 characters moves it to 170. A fault that is no longer found
            // there does not count as hidden.
            if (now.offset == fault.offset + moved && now.kind == fault.kind)
                return after.suppressions.at(i).kind == FaultSuppression::InSource;
        }
        return false;
    }

    // "Add <name> to extend-double-tags": in the brackwise.toml in force, or
    // in a new one next to the page where none is in force and the page has
    // the built-in lists, which a new one keeps.
    void addExtendedList(int index, QJsonArray &actions) const
    {
        const Fault &fault = page.faults.at(index);
        const QString name = QString(fault.tag).remove(QLatin1Char('<')).remove(QLatin1Char('>'));
        const QString path = localPathOfUri(document.uri);
        // Without a tag name there is nothing to list, and without a local path there is no
        // directory for a configuration file.
        if (name.isEmpty() || path.isEmpty())
            return;
        const QString title =
            tr("Add %1 to extend-double-tags in %2").arg(fault.tag, projectConfigName());
        const ProjectConfig *config = document.settings.settings->config;
        if (config) {
            QString error;
            // The insertion point is worked out from the file's bytes on disk. When the file
            // cannot be read or has no place for the entry, the action is left out and the reason
            // in error is not passed on.
            const std::optional<QByteArray> toml =
                readRegularFile(config->fileName, 1024 * 1024, error);
            const std::optional<ConfigInsertion> insertion =
                toml ? listEntryInsertion(*toml, "extend-double-tags", name, error) : std::nullopt;
            if (!insertion)
                return;
            const ProtocolPosition at{insertion->line, insertion->column};
            actions.append(
                action(title, quickFix, index,
                       workspaceEdit(QUrl::fromLocalFile(config->fileName).toString(),
                                     QJsonValue::Null, {textEdit(at, at, insertion->text)}),
                       false));
            return;
        }
        const TagLists &lists = document.settings.settings->lists;
        // Creating a file takes a client that supports it, as the edit starts with a create
        // operation.
        if (!edits.createFiles || lists.singleTags != builtinSingleTags() ||
            lists.doubleTags != builtinDoubleTags())
            return;
        const QString configUri =
            QUrl::fromLocalFile(QFileInfo(path).absoluteDir().filePath(projectConfigName()))
                .toString();
        QString error;
        const std::optional<ConfigInsertion> insertion =
            listEntryInsertion(QByteArray(), "extend-double-tags", name, error);
        // With ignoreIfExists a file that has appeared meanwhile is kept, and the create step does
        // nothing.
        const QJsonObject create{
            {QStringLiteral("kind"), QStringLiteral("create")},
            {QStringLiteral("uri"), configUri},
            {QStringLiteral("options"), QJsonObject{{QStringLiteral("ignoreIfExists"), true}}}};
        const QJsonObject identifier{{QStringLiteral("uri"), configUri},
                                     {QStringLiteral("version"), QJsonValue::Null}};
        const QJsonObject edit{
            {QStringLiteral("textDocument"), identifier},
            {QStringLiteral("edits"), QJsonArray{textEdit({0, 0}, {0, 0}, insertion->text)}}};
        actions.append(action(title, quickFix, index,
                              {{QStringLiteral("documentChanges"), QJsonArray{create, edit}}},
                              false));
    }

    const CodeActionParams &request;
    const DocumentToCheck &document;
    const ClientEdits &edits;
    const ProtocolPositions positions;
    const PageChoice choice;
    const CheckedPage page;
    const QVector<FaultFix> fixes;
};

} // namespace

QStringList codeActionKinds()
{
    return {quickFix, fixAll};
}

QJsonArray codeActions(const CodeActionParams &request, const DocumentToCheck &document,
                       const ClientEdits &edits)
{
    // The object lives until all() has returned, so its references to the arguments stay valid
    // throughout.
    return Actions(request, document, edits).all();
}
