#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// A resource's type or name: a number, or a string such as "IDI_ICON1".
struct ResourceId
{
    bool isNumber = true;
    quint16 number = 0;
    QString name;

    static ResourceId ofNumber(quint16 number) { return {true, number, QString()}; }
    static ResourceId ofName(const QString &name) { return {false, 0, name}; }
    bool operator==(const ResourceId &other) const
    {
        return isNumber == other.isNumber && number == other.number && name == other.name;
    }
};

struct Resource
{
    ResourceId type;
    ResourceId name;
    quint16 language = 0;
    QByteArray data;
};

// The entries of a compiled resource file (.res), the form in which windres
// and rc hand resources to the linker: each entry is a header that names the
// type, the name and the language, followed by the data.
class ResourceFile
{
public:
    static ResourceFile read(const QByteArray &bytes);

    bool isValid() const { return error.isEmpty(); }
    QString errorText() const { return error; }
    QVector<Resource> resources() const { return entries; }
    QVector<Resource> ofType(quint16 type) const;
    const Resource *find(quint16 type, const ResourceId &name) const;

private:
    QVector<Resource> entries;
    QString error;
};
