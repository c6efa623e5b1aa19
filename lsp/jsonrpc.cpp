/*
 * Builds the JSON-RPC messages the server sends as Qt objects; sending them is left to the caller.
 * The builders pass their own fields to message(), which adds the version member in one place.
 */
#include "jsonrpc.h"

namespace {

QJsonObject message(std::initializer_list<QPair<QString, QJsonValue>> fields)
{
    QJsonObject object(fields);
    object.insert(QStringLiteral("jsonrpc"), QStringLiteral("2.0"));
    return object;
}

} // namespace

QJsonObject resultMessage(const QJsonValue &id, const QJsonValue &result)
{
    return message({{QStringLiteral("id"), id}, {QStringLiteral("result"), result}});
}

QJsonObject errorMessage(const QJsonValue &id, ErrorCode code, const QString &text)
{
    // The scoped enum does not turn into a JSON number by itself: ParseError goes out as -32700
    // through the cast.
    const QJsonObject error{{QStringLiteral("code"), int(code)}, {QStringLiteral("message"), text}};
    return message({{QStringLiteral("id"), id}, {QStringLiteral("error"), error}});
}

QJsonObject notificationMessage(const QString &method, const QJsonObject &params)
{
    return message({{QStringLiteral("method"), method}, {QStringLiteral("params"), params}});
}

QJsonObject requestMessage(const QJsonValue &id, const QString &method, const QJsonObject &params)
{
    return message({{QStringLiteral("id"), id},
                    {QStringLiteral("method"), method},
                    {QStringLiteral("params"), params}});
}
