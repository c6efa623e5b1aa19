#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The error codes of JSON-RPC and the protocol that this server answers with.
enum class ErrorCode {
    ParseError = -32700,
    InvalidRequest = -32600,
    MethodNotFound = -32601,
    InvalidParams = -32602,
    ServerNotInitialized = -32002,
};

QJsonObject resultMessage(const QJsonValue &id, const QJsonValue &result);
QJsonObject errorMessage(const QJsonValue &id, ErrorCode code, const QString &text);
QJsonObject notificationMessage(const QString &method, const QJsonObject &params);
QJsonObject requestMessage(const QJsonValue &id, const QString &method, const QJsonObject &params);
