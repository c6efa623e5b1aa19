/*
 * Parses a version record into a tree of nodes. readNode takes a block's lengths, type, key and
 * value, then readChildren calls readNode for each block up to that node's end. A failure at any
 * depth passes up to VersionNode::read, which drops the partial tree and returns a node with only
 * the error set.
 */
#include "versionnode.h"

#include "bytereader.h"

#include <QtEndian>

class VersionNodeReader
{
public:
    explicit VersionNodeReader(const QByteArray &record) : record(record) {}

    bool readNode(int begin, int end, VersionNode &node)
    {
        ByteReader reader(record, begin, end);
        const quint16 length = reader.word();
        const quint16 valueLength = reader.word();
        node.valueType = reader.word();
        node.name = reader.zeroTerminatedString();
        reader.alignToDoubleWord();
        const int nodeEnd = begin + length;
        // The three leading words alone take 6 bytes. Refusing less also keeps readChildren
        // moving, which a length of 0 would not.
        if (reader.failed() || length < 6 || nodeEnd > end)
            return false;
        // A text value counts 16-bit units, a binary one bytes.
        node.data = reader.take(node.isText() ? 2 * valueLength : valueLength);
        reader.alignToDoubleWord();
        return !reader.failed() && readChildren(reader.offset(), nodeEnd, node);
    }

private:
    bool readChildren(int begin, int end, VersionNode &node)
    {
        int next = begin;
        while (next < end) {
            VersionNode child;
            if (!readNode(next, end, child))
                return false;
            next = alignedEnd(next);
            node.nodes.append(child);
        }
        return true;
    }

    // The stored length leaves out the padding between blocks: one at 40 with length 29 ends at
    // 69, and the next starts at 72.
    int alignedEnd(int begin) const
    {
        const quint16 length = qFromLittleEndian<quint16>(record.constData() + begin);
        return (begin + length + 3) & ~3;
    }

    const QByteArray &record;
};

VersionNode VersionNode::read(const QByteArray &record)
{
    VersionNode root;
    if (!VersionNodeReader(record).readNode(0, record.size(), root)) {
        VersionNode broken;
        broken.error = QStringLiteral("version record cut short or malformed");
        return broken;
    }
    return root;
}

QString VersionNode::textValue() const
{
    QString text;
    // Stops at the first zero unit or the end of the data; an odd last byte is ignored.
    for (int i = 0; i + 1 < data.size(); i += 2) {
        const quint16 unit = qFromLittleEndian<quint16>(data.constData() + i);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

const VersionNode *VersionNode::child(const QString &key) const
{
    for (const VersionNode &node : nodes) {
        if (node.name == key)
            return &node;
    }
    return nullptr;
}
