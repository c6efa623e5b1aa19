#pragma once

#include "markupcheckoptions.h"
#include "protocolpositions.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// The params of the messages the server reads, taken out of their JSON. Each
// reader gives nothing when a field the server needs is missing or has the
// wrong type.

struct WorkspaceSettings
{
    QString rootDirectory; // empty without a root in the local file system
    QString tagsFile;      // empty without one
    MarkupCheckOptions markup;
};

struct OpenedDocument
{
    QString uri;
    QString languageId;
    int version = 0;
    QString text;
};

struct ContentChange
{
    std::optional<ProtocolRange> range; // none: the whole text
    QString text;
};

struct DocumentChanges
{
    QString uri;
    int version = 0;
    QVector<ContentChange> changes;
};

// A diagnostic the client sends back with a code action request: the fault
// kind it has as code, and where it starts.
struct DiagnosticKey
{
    QString code;
    ProtocolPosition start;
};

struct CodeActionParams
{
    QString uri;
    ProtocolRange range;
    QVector<DiagnosticKey> diagnostics; // of context.diagnostics, those of brackwise
    std::optional<QStringList> only;    // context.only: the kinds of actions asked for
};

// What the client can take in a workspace edit.
struct ClientEdits
{
    bool documentChanges = false; // versioned edits of documents
    bool createFiles = false;     // a file created, in documentChanges
};

// The root is rootUri, or else the first workspace folder.
std::optional<WorkspaceSettings> workspaceSettings(const QJsonValue &initializeParams);
std::optional<OpenedDocument> openedDocument(const QJsonObject &params);
std::optional<DocumentChanges> documentChanges(const QJsonObject &params);
std::optional<QString> documentUri(const QJsonObject &params);
std::optional<QStringList> changedFileUris(const QJsonObject &params);
std::optional<CodeActionParams> codeActionParams(const QJsonValue &params);
ClientEdits clientEdits(const QJsonObject &initializeParams);

// The path of a file: URI, or empty for any other.
QString localPathOfUri(const QString &uri);

// Whether the server checks a document: HTML, XHTML or a template language
// by its language id, or by the ending of its path (.html, .htm, .xhtml, or
// a template language's, in any letter case).
bool isCheckedDocument(const QString &uri, const QString &languageId);

// The template language an editor's language id names ("htmldjango",
// "jinja-html", "handlebars", "eruby", "php", "vue", "gohtmltmpl", ...);
// nothing for plain HTML and for ids of no template language, which leave
// the choice to brackwise.toml and the path.
std::optional<TemplateLanguage> templateLanguageOfId(const QString &languageId);
