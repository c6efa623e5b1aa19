#pragma once

#include "codeactions.h"
#include "documentprojects.h"
#include "textdocument.h"
#include "workspacetaglists.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <map>
#include <optional>
#include <set>

class MessageWriter;

// What one request gives back: a result, or an error code with its text.
struct Reply
{
    QJsonValue result;
    std::optional<int> errorCode;
    QString errorText;
};

// The server's state and the handlers of the messages it understands. Changes
// only mark their documents; publishPending checks each marked document once,
// so a burst of changes makes one publication per document.
class LanguageServer
{
public:
    explicit LanguageServer(MessageWriter &writer);

    // Handles one message body, answering requests at once.
    void handleBody(const QByteArray &body);

    // Checks every document changed since the last call and publishes its
    // diagnostics, or an empty list for a document closed since.
    void publishPending();

    bool hasExited() const { return exited; }
    // 0 when shutdown came before the end, 1 otherwise.
    int exitStatus() const { return state == State::ShutDown ? 0 : 1; }

    using RequestHandler = Reply (LanguageServer::*)(const QJsonValue &params);
    using NotificationHandler = bool (LanguageServer::*)(const QJsonObject &params);

private:
    enum class State { Uninitialized, Running, ShutDown };

    void handleMessage(const QJsonObject &message);
    void handleRequest(const QJsonValue &id, const QString &method, const QJsonValue &params);
    void handleNotification(const QString &method, const QJsonValue &params);

    Reply initialize(const QJsonValue &params);
    Reply shutdown(const QJsonValue &params);
    Reply codeAction(const QJsonValue &params);
    bool initialized(const QJsonObject &params);
    bool exit(const QJsonObject &params);
    bool didOpen(const QJsonObject &params);
    bool didChange(const QJsonObject &params);
    bool didClose(const QJsonObject &params);
    bool didSave(const QJsonObject &params);
    bool didChangeWatchedFiles(const QJsonObject &params);

    void reloadTagLists();
    void reloadWhenListsDependOn(const QString &uri);
    void watchTagListFiles();
    void showWarning(const QString &text);
    void showError(const QString &text);
    void publish(const QString &uri);
    // What a document is checked with: its project's settings, and the
    // choice of its page; nothing for a document the project ignores.
    std::optional<DocumentToCheck> documentToCheck(const QString &uri,
                                                   const TextDocument &document);

    MessageWriter &writer;
    State state = State::Uninitialized;
    bool exited = false;
    bool canWatchFiles = false;
    ClientEdits clientEditing;
    WorkspaceTagLists tagLists;
    DocumentProjects projects{tagLists};
    std::map<QString, TextDocument> documents; // by URI
    std::set<QString> pending;                 // URIs to check and publish
};
