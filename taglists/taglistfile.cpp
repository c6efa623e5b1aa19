#include "taglistfile.h"

#include "regularfile.h"
#include "tags.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextCodec>
#include <QTextStream>
#include <algorithm>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("brackwise", text);
}

// UTF-16 and UTF-32 hold zero bytes; a byte-order mark says which it is.
bool startsWithWideByteOrderMark(const QByteArray &bytes)
{
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") ||
           bytes.startsWith(QByteArray("\0\0\xFE\xFF", 4));
}

bool holdsControlCharacter(const QString &line)
{
    return std::any_of(line.begin(), line.end(), [](QChar c) {
        return (c < QLatin1Char(' ') && c != QLatin1Char('\t')) || c == QChar(0x7F);
    });
}

bool holdsTag(const QString &line)
{
    for (const QString &tag : tagsFromText(line)) {
        if (tag != QLatin1String("<>"))
            return true;
    }
    return false;
}

// Why a file of these bytes, read as these lines, is no tag list file; empty
// when it is one.
QString notATagList(const QByteArray &bytes, const TagListLines &lines, bool hasSecondLine)
{
    if ((!startsWithWideByteOrderMark(bytes) && bytes.contains('\0')) ||
        holdsControlCharacter(lines.singleLine) || holdsControlCharacter(lines.doubleLine))
        return tr("it is not a text file");
    if (bytes.isEmpty())
        return tr("it is empty");
    // A list without a tag leaves every tag of its kind in neither list.
    if (!hasSecondLine)
        return tr("it has one line, where a tag list file has two: the single tags, then the "
                  "double tags");
    if (!holdsTag(lines.singleLine))
        return tr("its first line, the single tags, names no tag");
    if (!holdsTag(lines.doubleLine))
        return tr("its second line, the double tags, names no tag");
    return QString();
}

} // namespace

std::optional<TagListLines> readTagListFile(const QString &fileName, QString &error,
                                            TagListContent content)
{
    QByteArray bytes;
    if (std::optional<QByteArray> read = readRegularFile(fileName, maxTagListFileSize, error))
        bytes = std::move(*read);
    else
        return std::nullopt;
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly | QIODevice::Text);
    // The lines as the text stream's line reading gives them: up to a line
    // feed, carriage returns dropped.
    const QString text = QTextStream(&file).readAll();
    const int firstEnd = text.indexOf(QLatin1Char('\n'));
    TagListLines lines;
    lines.singleLine = text.left(firstEnd);
    if (firstEnd >= 0) {
        const int secondEnd = text.indexOf(QLatin1Char('\n'), firstEnd + 1);
        lines.doubleLine = text.mid(firstEnd + 1, secondEnd < 0 ? -1 : secondEnd - firstEnd - 1);
    }
    if (content == TagListContent::TagLists) {
        error = notATagList(bytes, lines, firstEnd >= 0);
        if (!error.isEmpty())
            return std::nullopt;
    }
    return lines;
}

bool writeTagListFile(const QString &fileName, const QStringList &singleTags,
                      const QStringList &doubleTags)
{
    const QString text =
        singleTags.join(QLatin1Char(',')) + QLatin1Char('\n') + doubleTags.join(QLatin1Char(','));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    if (!out.codec()->canEncode(text)) {
        out.setCodec("UTF-8");
        out.setGenerateByteOrderMark(true);
    }
    out << text;
    out.flush();
    if (out.status() != QTextStream::Ok)
        return false;
    return file.commit();
}
