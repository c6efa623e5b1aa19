/*
 * Puts the body's size in bytes into its header, then writes and flushes, stopping at the first
 * step that fails.
 */
#include "messagewriter.h"

#include <QJsonDocument>

bool MessageWriter::send(const QJsonObject &message)
{
    return sendBody(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

bool MessageWriter::sendBody(const QByteArray &body)
{
    return output.write("Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n") &&
           output.write(body) && output.flush();
}
