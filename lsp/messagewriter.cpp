#include "messagewriter.h"

#include <QJsonDocument>

bool MessageWriter::send(const QJsonObject &message)
{
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    return output.write("Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n") &&
           output.write(body) && output.flush();
}
