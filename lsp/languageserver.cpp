/*
 * Turns JSON-RPC bodies into state changes and answers: handleBody parses, handleMessage tells
 * requests from notifications, and a route table picks the handler. Document handlers update the
 * stored text and put the URI in pending; publishPending checks and publishes later. The state
 * moves from Uninitialized through Running to ShutDown and decides which messages are accepted.
 * Changed tag lists or project files cause a reload that marks every open document. Publishing and
 * code actions both get their settings from documentToCheck, so they judge a document alike.
 */
#include "languageserver.h"

#include "checkpage.h"
#include "complaint.h"
#include "diagnostics.h"
#include "documentparams.h"
#include "faultfixes.h"
#include "fixrules.h"
#include "jsonrpc.h"
#include "markupsuffix.h"
#include "messagewriter.h"
#include "templatechoice.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("brackwise-lsp", text);
}

const int errorMessageType = 1;
const int warningMessageType = 2;
// With this sync kind the client may send changed ranges instead of the whole text; didChange
// applies them to the stored copy.
const int incrementalSync = 2;

struct RequestRoute
{
    const char *method;
    LanguageServer::RequestHandler handler;
};

struct NotificationRoute
{
    const char *method;
    LanguageServer::NotificationHandler handler;
};

// A set errorCode is what makes a Reply an error; handleRequest then ignores the result.
Reply failure(ErrorCode code, const QString &text)
{
    return {QJsonValue(), int(code), text};
}

bool isValidId(const QJsonValue &id)
{
    // Null is refused, though it is present as a member. A fraction such as 1.5 passes, since
    // isDouble() holds for JSON numbers in general.
    return id.isDouble() || id.isString();
}

QJsonObject serverCapabilities()
{
    // The empty save object asks for didSave without the text, which the server already holds from
    // didChange.
    const QJsonObject sync{{QStringLiteral("openClose"), true},
                           {QStringLiteral("change"), incrementalSync},
                           {QStringLiteral("save"), QJsonObject{}}};
    const QJsonObject codeActions{
        {QStringLiteral("codeActionKinds"), QJsonArray::fromStringList(codeActionKinds())},
        {QStringLiteral("resolveProvider"), false}};
    // UTF-16 columns count the same units as QString, so a character outside the basic plane takes
    // two in both.
    return {{QStringLiteral("positionEncoding"), QStringLiteral("utf-16")},
            {QStringLiteral("textDocumentSync"), sync},
            {QStringLiteral("codeActionProvider"), codeActions}};
}

bool clientCanWatchFiles(const QJsonObject &params)
{
    // A missing step yields an undefined value, whose toObject() is empty and whose toBool() is
    // false, so a client that leaves out any level counts as unable.
    return params.value(QStringLiteral("capabilities"))
        .toObject()
        .value(QStringLiteral("workspace"))
        .toObject()
        .value(QStringLiteral("didChangeWatchedFiles"))
        .toObject()
        .value(QStringLiteral("dynamicRegistration"))
        .toBool();
}

// Whether a body is JSON, but a number, a string, true, false or null, which
// Qt's parser refuses as a document: "[" + body + "]" is then an array of one
// element, and of no other body.
bool isJsonScalar(const QByteArray &body)
{
    // Meant for a body the parser has already refused, since a whole array or object would also
    // count as one element. 42 becomes [42], of size one; "1,2" becomes two elements and an empty
    // body none, so both remain parse errors.
    QJsonParseError error{};
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + body + ']', &error);
    return error.error == QJsonParseError::NoError && wrapped.array().size() == 1;
}

} // namespace

// Keeps a reference only: the writer must outlive the server.
LanguageServer::LanguageServer(MessageWriter &writer) : writer(writer) {}

void LanguageServer::handleBody(const QByteArray &body)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    // Asked before the general parse failure, because a scalar is sound JSON of the wrong shape:
    // 42 is answered with InvalidRequest, a cut-off "{" with ParseError. The id is null in both,
    // as none could be read.
    if (parseError.error != QJsonParseError::NoError && isJsonScalar(body)) {
        writer.send(errorMessage(QJsonValue::Null, ErrorCode::InvalidRequest,
                                 tr("A message must be a JSON object.")));
        return;
    }
    if (parseError.error != QJsonParseError::NoError) {
        complain(tr("message is not JSON: %1").arg(parseError.errorString()));
        writer.send(errorMessage(QJsonValue::Null, ErrorCode::ParseError,
                                 tr("Parse error: %1").arg(parseError.errorString())));
        return;
    }
    // An array gets here, so a batch of messages is refused as a whole with one error.
    if (!document.isObject()) {
        writer.send(errorMessage(QJsonValue::Null, ErrorCode::InvalidRequest,
                                 tr("A message must be a JSON object.")));
        return;
    }
    handleMessage(document.object());
}

void LanguageServer::handleMessage(const QJsonObject &message)
{
    const QJsonValue id = message.value(QStringLiteral("id"));
    const QJsonValue method = message.value(QStringLiteral("method"));
    const QJsonValue params = message.value(QStringLiteral("params"));
    // Tests for the member, not its value: with "id": null the message still counts as a request
    // and is refused below, where otherwise it would pass for a notification.
    const bool isRequest = message.contains(QStringLiteral("id"));
    if (isRequest && !method.isString()) {
        // An id without a method is either an answer from the client or a broken request. An
        // answer with a valid id is dropped, as no handler waits for one; {"id": 7} alone gets an
        // error that carries the 7 back.
        const bool isResponse =
            message.contains(QStringLiteral("result")) || message.contains(QStringLiteral("error"));
        if (!isResponse || !isValidId(id)) // the client's answer to a request of ours
            writer.send(errorMessage(isValidId(id) ? id : QJsonValue::Null,
                                     ErrorCode::InvalidRequest, tr("A request needs a method.")));
        return;
    }
    // Two cases are left: no id and no method, or a method with an unusable id. Neither offers an
    // id to answer to, hence the null.
    if (!method.isString() || (isRequest && !isValidId(id))) {
        writer.send(errorMessage(QJsonValue::Null, ErrorCode::InvalidRequest,
                                 tr("A message needs a method, and an id that is a number or "
                                    "a string.")));
        return;
    }
    if (isRequest)
        handleRequest(id, method.toString(), params);
    else
        handleNotification(method.toString(), params);
}

void LanguageServer::handleRequest(const QJsonValue &id, const QString &method,
                                   const QJsonValue &params)
{
    static const RequestRoute routes[] = {
        {"initialize", &LanguageServer::initialize},
        {"shutdown", &LanguageServer::shutdown},
        {"textDocument/codeAction", &LanguageServer::codeAction},
    };
    const bool isInitialize = method == QLatin1String("initialize");
    // Stands when no route matches. The state is looked at first, so an unknown method sent before
    // initialize gets ServerNotInitialized, and after shutdown even initialize is refused.
    Reply reply = failure(ErrorCode::MethodNotFound, tr("Unknown method '%1'.").arg(method));
    if (state == State::Uninitialized && !isInitialize) {
        reply = failure(ErrorCode::ServerNotInitialized, tr("The server is not initialized."));
    } else if (state == State::ShutDown) {
        reply = failure(ErrorCode::InvalidRequest, tr("The server is shut down."));
    } else if (state == State::Running && isInitialize) {
        reply = failure(ErrorCode::InvalidRequest, tr("The server is already initialized."));
    } else {
        // The method names in the table differ, so at most one handler runs although the loop goes
        // on to the end.
        for (const RequestRoute &route : routes) {
            if (method == QLatin1String(route.method))
                reply = (this->*route.handler)(params);
        }
    }
    if (reply.errorCode)
        writer.send(errorMessage(id, ErrorCode(*reply.errorCode), reply.errorText));
    else
        writer.send(resultMessage(id, reply.result));
    // Waits until the reply is sent, because the reload can send a warning of its own, which
    // should not come ahead of the answer to initialize. A failed initialize loads nothing.
    if (isInitialize && !reply.errorCode)
        reloadTagLists();
}

void LanguageServer::handleNotification(const QString &method, const QJsonValue &params)
{
    static const NotificationRoute routes[] = {
        {"exit", &LanguageServer::exit},
        {"initialized", &LanguageServer::initialized},
        {"textDocument/didOpen", &LanguageServer::didOpen},
        {"textDocument/didChange", &LanguageServer::didChange},
        {"textDocument/didClose", &LanguageServer::didClose},
        {"textDocument/didSave", &LanguageServer::didSave},
        {"workspace/didChangeWatchedFiles", &LanguageServer::didChangeWatchedFiles},
    };
    // exit is obeyed in every state, so a client can end the server before initialize and after
    // shutdown. Other notifications outside Running are dropped without a word, since a
    // notification has no reply.
    const bool isExit = method == QLatin1String("exit");
    if (!isExit && state != State::Running)
        return;
    for (const NotificationRoute &route : routes) {
        if (method != QLatin1String(route.method))
            continue;
        // Params that are no object become an empty one, so the handler finds its fields missing
        // and returns false. False means malformed params only; a document the server does not
        // know is no failure.
        if (!(this->*route.handler)(params.toObject()))
            complain(tr("ignored '%1' with invalid params").arg(method));
        return;
    }
}

Reply LanguageServer::initialize(const QJsonValue &params)
{
    const std::optional<WorkspaceSettings> settings = workspaceSettings(params);
    // Leaves before any member is changed: the state stays Uninitialized and the client may send
    // initialize again.
    if (!settings)
        return failure(ErrorCode::InvalidParams,
                       tr("Invalid initialize params: rootUri, workspaceFolders, "
                          "initializationOptions.tagsFile or "
                          "initializationOptions.allowOmittedEndTags has the wrong type."));
    canWatchFiles = clientCanWatchFiles(params.toObject());
    clientEditing = clientEdits(params.toObject());
    // Comes before setRoot, which rebuilds the projects' resolver with the options tagLists holds
    // at that moment; the other way round it would take the old ones.
    tagLists.configure(settings->rootDirectory, settings->tagsFile, settings->markup);
    projects.setRoot(settings->rootDirectory);
    state = State::Running;
    const QJsonObject serverInfo{
        {QStringLiteral("name"), QStringLiteral("brackwise-lsp")},
        {QStringLiteral("version"), QCoreApplication::applicationVersion()}};
    return {QJsonObject{{QStringLiteral("capabilities"), serverCapabilities()},
                        {QStringLiteral("serverInfo"), serverInfo}},
            std::nullopt, QString()};
}

Reply LanguageServer::shutdown(const QJsonValue &)
{
    // Publishes what is still marked, so that the last diagnostics go out ahead of the shutdown
    // reply. The state set next is what turns exitStatus() to 0.
    publishPending();
    state = State::ShutDown;
    return {QJsonValue::Null, std::nullopt, QString()};
}

bool LanguageServer::initialized(const QJsonObject &)
{
    // Registering is a request to the client, so it is held back until the client has said that
    // its initialization is done. Without watching, didSave is the remaining trigger for a reload.
    if (canWatchFiles)
        watchTagListFiles();
    return true;
}

bool LanguageServer::exit(const QJsonObject &)
{
    // Sets only the flag behind hasExited(); pending documents are not published here.
    exited = true;
    return true;
}

bool LanguageServer::didOpen(const QJsonObject &params)
{
    std::optional<OpenedDocument> opened = openedDocument(params);
    if (!opened)
        return false;
    // A document of another kind is not stored, so later changes, closings and code action
    // requests find no entry and pass quietly.
    if (!isCheckedDocument(opened->uri, opened->languageId))
        return true;
    // A second didOpen for the same URI replaces the text, version and language instead of keeping
    // the old entry. The text is moved out of opened, so it must not be read from there
    // afterwards.
    documents.insert_or_assign(opened->uri, TextDocument(std::move(opened->text), opened->version,
                                                         templateLanguageOfId(opened->languageId)));
    pending.insert(opened->uri);
    return true;
}

bool LanguageServer::didChange(const QJsonObject &params)
{
    const std::optional<DocumentChanges> changes = documentChanges(params);
    if (!changes)
        return false;
    const auto document = documents.find(changes->uri);
    if (document == documents.end())
        return true; // a document this server does not check
    // The order counts, since each range refers to the text left by the change before it: with
    // "b", inserting "a" at column 0 and then replacing columns 1 to 2 hits the "b".
    for (const ContentChange &change : changes->changes)
        document->second.applyChange(change.range, change.text);
    document->second.setVersion(changes->version);
    pending.insert(changes->uri);
    return true;
}

bool LanguageServer::didClose(const QJsonObject &params)
{
    const std::optional<QString> uri = documentUri(params);
    if (!uri)
        return false;
    // The URI is marked although its document is gone: publish() then finds no entry and sends an
    // empty list, which takes the old diagnostics off the client's screen. A URI that was never
    // stored marks nothing.
    if (documents.erase(*uri) > 0)
        pending.insert(*uri);
    return true;
}

bool LanguageServer::didSave(const QJsonObject &params)
{
    const std::optional<QString> uri = documentUri(params);
    if (!uri)
        return false;
    // The document's own text needs no new check here; a save matters when the file is one that
    // other documents are checked with.
    reloadWhenListsDependOn(*uri);
    return true;
}

bool LanguageServer::didChangeWatchedFiles(const QJsonObject &params)
{
    const std::optional<QStringList> uris = changedFileUris(params);
    if (!uris)
        return false;
    // Several matching files mean several reloads, but pending is a set, so each open document is
    // still checked once.
    for (const QString &uri : *uris)
        reloadWhenListsDependOn(uri);
    return true;
}

// A change to a tag list file, a brackwise.toml, a baseline or an ignore
// file checks every open document again.
void LanguageServer::reloadWhenListsDependOn(const QString &uri)
{
    const QString path = localPathOfUri(uri);
    // An empty path, from a URI that gives no local path, is ruled out before either test sees it.
    if (!path.isEmpty() && (tagLists.dependsOn(path) || DocumentProjects::isProjectFile(path)))
        reloadTagLists();
}

void LanguageServer::reloadTagLists()
{
    QString error;
    // The lists come first, because projects.reload() takes its options from tagLists. It runs
    // even when reading failed, so that no settings based on the former lists stay in use.
    const bool listsRead = tagLists.reload(error);
    projects.reload();
    if (!listsRead)
        showWarning(tr("%1; the built-in tag lists are in force.").arg(error));
    for (const auto &document : documents)
        pending.insert(document.first);
}

// Asks the client to report changes of default.txt, of the tag list file and
// of the project's files.
void LanguageServer::watchTagListFiles()
{
    QJsonArray watchers;
    // The client's reports are filtered again by reloadWhenListsDependOn, so a new kind of project
    // file has to be added both here and in DocumentProjects::isProjectFile.
    for (const char *pattern :
         {"**/default.txt", "**/brackwise.toml", "**/brackwise-suppressions.json", "**/.gitignore",
          "**/.git/info/exclude"})
        watchers.append(QJsonObject{{QStringLiteral("globPattern"), QLatin1String(pattern)}});
    // The chosen list can have any name and lie outside the workspace, so it is watched by its
    // full path. A relative one is resolved against the process's working directory.
    if (!tagLists.tagListFile().isEmpty())
        watchers.append(QJsonObject{
            {QStringLiteral("globPattern"), QFileInfo(tagLists.tagListFile()).absoluteFilePath()}});
    const QJsonObject registration{
        {QStringLiteral("id"), QStringLiteral("brackwise-tag-lists")},
        {QStringLiteral("method"), QStringLiteral("workspace/didChangeWatchedFiles")},
        {QStringLiteral("registerOptions"), QJsonObject{{QStringLiteral("watchers"), watchers}}}};
    // The answer to this request carries an id but no method, so handleMessage drops it.
    writer.send(requestMessage(QStringLiteral("brackwise-watch-tag-lists"),
                               QStringLiteral("client/registerCapability"),
                               {{QStringLiteral("registrations"), QJsonArray{registration}}}));
}

void LanguageServer::showError(const QString &text)
{
    writer.send(notificationMessage(
        QStringLiteral("window/showMessage"),
        {{QStringLiteral("type"), errorMessageType}, {QStringLiteral("message"), text}}));
}

void LanguageServer::showWarning(const QString &text)
{
    writer.send(notificationMessage(
        QStringLiteral("window/showMessage"),
        {{QStringLiteral("type"), warningMessageType}, {QStringLiteral("message"), text}}));
}

void LanguageServer::publishPending()
{
    // publish() must leave pending alone: a URI added during the loop could be wiped by the
    // clear() below without having been checked.
    for (const QString &uri : pending)
        publish(uri);
    pending.clear();
}

Reply LanguageServer::codeAction(const QJsonValue &params)
{
    const std::optional<CodeActionParams> request = codeActionParams(params);
    if (!request)
        return failure(ErrorCode::InvalidParams,
                       tr("Invalid code action params: textDocument.uri or range is missing."));
    // Looks at the stored text, which may be newer than the last published diagnostics. An unknown
    // or ignored document gets an empty list, not an error, because the request itself was valid.
    const auto document = documents.find(request->uri);
    if (document == documents.end())
        return {QJsonArray(), std::nullopt, QString()};
    const std::optional<DocumentToCheck> checked = documentToCheck(request->uri, document->second);
    if (!checked)
        return {QJsonArray(), std::nullopt, QString()};
    return {codeActions(*request, *checked, clientEditing), std::nullopt, QString()};
}

std::optional<DocumentToCheck> LanguageServer::documentToCheck(const QString &uri,
                                                               const TextDocument &document)
{
    QStringList problems;
    const QString path = localPathOfUri(uri);
    const DocumentSettings settings = projects.settingsFor(path, problems);
    // Shown before the ignore test, so problems found on the way reach the user even when the
    // document itself is skipped.
    for (const QString &problem : problems)
        showError(problem);
    if (settings.ignored)
        return std::nullopt;
    PageChoice choice;
    choice.language =
        templateLanguageOf(path, settings.settings->config, document.templateLanguage());
    choice.xml = hasXmlSuffix(path);
    // Carries the settings pointer from projects, which a reload can make stale; both callers use
    // the result at once and do not keep it.
    return DocumentToCheck{uri, document.version(), document.text(), settings, choice};
}

void LanguageServer::publish(const QString &uri)
{
    const auto document = documents.find(uri);
    const std::optional<DocumentToCheck> checked =
        document == documents.end() ? std::nullopt : documentToCheck(uri, document->second);
    // Closed and ignored documents end here alike. The empty list has to be sent, since the client
    // keeps showing earlier diagnostics until a new list replaces them.
    if (!checked) {
        writer.sendBody(clearedDiagnosticsNotification(uri));
        return;
    }
    // Built once and used for both the check and the diagnostics, so the faults and their reported
    // positions rest on the same lines of the same text.
    const ProtocolPositions positions(checked->text);
    const FileSettings &settings = *checked->settings.settings;
    const CheckedPage page = checkPage(checked->text, positions.lines(), settings,
                                       checked->settings.baselineKey, checked->choice);
    // Runs parallel to page.faults and starts all false; fix.fault is an index into it. With three
    // faults and a fix for the middle one it becomes false, true, false.
    QVector<bool> fixable(page.faults.size());
    for (const FaultFix &fix :
         faultFixes(checked->text, page.faults, page.suppressions, fixableKinds()))
        fixable[fix.fault] = true;
    writer.sendBody(diagnosticsNotification(uri, checked->version, page.faults, settings.severity,
                                            positions, fixable));
}
