#include "taglistfile.h"

#include <QFile>
#include <QSaveFile>
#include <QTextCodec>
#include <QTextStream>

std::optional<TagListLines> readTagListFile(const QString &fileName, QString &error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = file.errorString();
        return std::nullopt;
    }
    QTextStream in(&file);
    TagListLines lines;
    lines.singleLine = in.readLine();
    lines.doubleLine = in.readLine();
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
