#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// One block of a version record (VS_VERSIONINFO): a key, an optional value
// and child blocks. The root holds the fixed part as its value, then the
// blocks "StringFileInfo" and "VarFileInfo".
class VersionNode
{
public:
    // Reads the whole record; an empty key and errorText() tell a fault.
    static VersionNode read(const QByteArray &record);

    QString key() const { return name; }
    bool isText() const { return valueType == textType; }
    QByteArray value() const { return data; }
    QString textValue() const;
    QVector<VersionNode> children() const { return nodes; }
    const VersionNode *child(const QString &key) const;
    QString errorText() const { return error; }

private:
    static const quint16 textType = 1;

    QString name;
    quint16 valueType = 0;
    QByteArray data;
    QVector<VersionNode> nodes;
    QString error;

    friend class VersionNodeReader;
};
