#pragma once

#include "filefixtures.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

QString lspProgram();

// A small protocol client that drives the built brackwise-lsp over pipes.
// Messages the server sends are kept in arrival order until a wait takes them.
class LspClient
{
public:
    // Starts program, the built brackwise-lsp unless another is named.
    explicit LspClient(const QStringList &arguments = QStringList(),
                       const QString &program = lspProgram());
    ~LspClient();
    LspClient(const LspClient &) = delete;
    LspClient &operator=(const LspClient &) = delete;

    bool isRunning() const;
    qint64 processId() const { return process.processId(); }

    // Content-Length header and compact JSON body.
    static QByteArray frame(const QJsonObject &message);
    static QJsonObject request(int id, const QString &method,
                               const QJsonObject &params = QJsonObject());
    static QJsonObject notification(const QString &method,
                                    const QJsonObject &params = QJsonObject());

    void sendRaw(const QByteArray &bytes);
    void send(const QJsonObject &message) { sendRaw(frame(message)); }

    // The first message that matches, taking it out of those kept; nothing
    // when the server ends or the guard time passes first.
    std::optional<QJsonObject> waitFor(const std::function<bool(const QJsonObject &)> &matches);
    std::optional<QJsonObject> waitForResponse(int id);
    std::optional<QJsonObject> waitForDiagnostics(const QString &uri);

    // Every message kept, and every message that comes until the response
    // with id (included).
    QVector<QJsonObject> messagesUntilResponse(int id);

    // initialize with the params (id 1), then initialized; the result.
    std::optional<QJsonObject> initialize(const QJsonObject &params = QJsonObject());

    void closeInput();
    // Whether the server ended by itself before the guard time; then its status.
    bool waitForExit();
    int exitCode() const;
    QByteArray standardError();

private:
    bool readMore();
    bool takeFrame();

    QProcess process;
    QByteArray received;
    QVector<QJsonObject> kept;
};

// A didOpen notification of an HTML document.
QJsonObject openNotification(const QString &uri, const QString &text, int version = 1,
                             const QString &languageId = QStringLiteral("html"));

// One incremental change: the range from (startLine, startCharacter) to
// (endLine, endCharacter) replaced by text.
QJsonObject rangeChange(int startLine, int startCharacter, int endLine, int endCharacter,
                        const QString &text);
QJsonObject changeNotification(const QString &uri, int version, const QJsonArray &changes);

// The file: URI of a local path.
QString uriOf(const QString &path);

// "LINE:CHAR-LINE:CHAR SEVERITY CODE MESSAGE" per diagnostic, and a check of
// the fields every diagnostic has.
QStringList diagnosticLines(const QJsonObject &publication);
