/*
 * Splits a compiled resource file into entries and looks them up by type and name. One reader
 * walks the bytes front to back: readEntry takes an entry's header and data and leaves the cursor
 * where the next entry starts. The first entry must be the empty marker and is not kept. An error
 * ends the walk but leaves the entries read before it in the result, so check isValid() first.
 */
#include "resourcefile.h"

#include "bytereader.h"

namespace {

const quint16 numberMarker = 0xFFFF;

ResourceId readId(ByteReader &reader)
{
    const quint16 first = reader.word();
    if (first == numberMarker)
        return ResourceId::ofNumber(reader.word());
    QString name;
    // The word already read is the name's first unit, so the loop starts from it.
    for (quint16 unit = first; unit != 0 && !reader.failed(); unit = reader.word())
        name.append(QChar(unit));
    return ResourceId::ofName(name);
}

bool readEntry(ByteReader &reader, Resource &resource)
{
    const int start = reader.offset();
    const quint32 dataSize = reader.doubleWord();
    const quint32 headerSize = reader.doubleWord();
    resource.type = readId(reader);
    resource.name = readId(reader);
    reader.alignToDoubleWord();
    reader.doubleWord(); // data version
    reader.word();       // memory flags
    resource.language = reader.word();
    const int headerTail = 8; // version, characteristics
    // The stated header size must cover the fields read so far and the tail: with two numeric ids
    // that is 24 + 8 = 32 bytes.
    if (reader.failed() || int(headerSize) < reader.offset() - start + headerTail)
        return false;
    reader.skipTo(start + int(headerSize));
    resource.data = reader.take(int(dataSize));
    // Padding after the data is not part of dataSize; at the end of the file it may be absent, as
    // the alignment stops there.
    reader.alignToDoubleWord();
    return !reader.failed() && resource.data.size() == int(dataSize);
}

// Every resource file starts with an empty entry that marks it as 32-bit.
bool isEmptyEntry(const Resource &resource)
{
    return resource.type == ResourceId::ofNumber(0) && resource.name == ResourceId::ofNumber(0) &&
           resource.data.isEmpty();
}

} // namespace

ResourceFile ResourceFile::read(const QByteArray &bytes)
{
    ResourceFile file;
    ByteReader reader(bytes, 0, bytes.size());
    bool first = true;
    while (!reader.atEnd()) {
        Resource resource;
        if (!readEntry(reader, resource)) {
            file.error = QStringLiteral("entry cut short at byte %1").arg(reader.offset());
            return file;
        }
        if (first && !isEmptyEntry(resource)) {
            file.error = QStringLiteral("no 32-bit resource file: the first entry is not empty");
            return file;
        }
        if (!first)
            file.entries.append(resource);
        first = false;
    }
    if (first)
        file.error = QStringLiteral("empty file");
    return file;
}

QVector<Resource> ResourceFile::ofType(quint16 type) const
{
    QVector<Resource> found;
    for (const Resource &resource : entries) {
        if (resource.type == ResourceId::ofNumber(type))
            found.append(resource);
    }
    return found;
}

// The language is not compared, so the first match in file order wins. The pointer leads into
// entries and lasts no longer than they do.
const Resource *ResourceFile::find(quint16 type, const ResourceId &name) const
{
    for (const Resource &resource : entries) {
        if (resource.type == ResourceId::ofNumber(type) && resource.name == name)
            return &resource;
    }
    return nullptr;
}
