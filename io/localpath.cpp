/*
 * Turns file names from bytes into text and back so that bytes which are not UTF-8 survive the
 * trip. pathFromLocal maps such a byte to one lone low surrogate, and localFromPath finds these
 * units and writes the bytes again. Both rest on the same base, so the two directions must change
 * together.
 */
#include "localpath.h"

#include "utf8.h"

namespace {

const char16_t escapedByteBase = 0xDC00;

// The length of the well-formed UTF-8 sequence at data, or 0 when none starts there.
int sequenceLength(const char *data, int left)
{
    const uchar lead = uchar(*data);
    const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || length > left || !Utf8::isValid(data, length))
        return 0;
    return length;
}

bool isEscapedByte(const QString &path, int i)
{
    const char16_t unit = path.at(i).unicode();
    // A low surrogate after a high one is half of a real character: U+10080 is 0xD800 0xDC80, and
    // its second unit is no kept byte.
    return unit >= escapedByteBase + 0x80 && unit <= escapedByteBase + 0xFF &&
           (i == 0 || !path.at(i - 1).isHighSurrogate());
}

} // namespace

QString pathFromLocal(const QByteArray &name)
{
    if (Utf8::isValid(name.constData(), name.size()))
        return QString::fromUtf8(name);
    QString path;
    const int size = name.size();
    for (int i = 0; i < size;) {
        const int length = sequenceLength(name.constData() + i, size - i);
        if (length == 0) {
            // A lone byte 0xE9 becomes 0xDCE9. The scan resumes at the next byte, which may start
            // a good sequence.
            path += QChar(char16_t(escapedByteBase + uchar(name.at(i))));
            ++i;
            continue;
        }
        path += QString::fromUtf8(name.constData() + i, length);
        i += length;
    }
    return path;
}

QByteArray localFromPath(const QString &path)
{
    QByteArray name;
    int runStart = 0;
    for (int i = 0; i < path.size(); ++i) {
        if (!isEscapedByte(path, i))
            continue;
        name += path.midRef(runStart, i - runStart).toUtf8();
        name += char(path.at(i).unicode() - escapedByteBase);
        runStart = i + 1;
    }
    return name + path.midRef(runStart).toUtf8();
}

QStringList argumentsFromLocal(int argc, const char *const *argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << pathFromLocal(QByteArray(argv[i]));
    return arguments;
}
