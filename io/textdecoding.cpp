#include "textdecoding.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextCodec>
#include <cstring>
#include <memory>

namespace {

const int chunkSize = 64 * 1024;
// A text must fit in one string; UTF-8 never decodes to more code units than
// it has bytes.
const qint64 maxFileBytes = 1000 * 1000 * 1000;

QTextCodec *utf8Codec()
{
    static QTextCodec *const codec = QTextCodec::codecForName("UTF-8");
    return codec;
}

} // namespace

// Into a text reserved to its largest possible size, so that the bytes let go
// chunk by chunk and the text are never in memory whole together.
QString decodeMarkupText(const char *data, qint64 size,
                         const std::function<void(qint64)> &doneBefore)
{
    const int start = int(qMin<qint64>(size, chunkSize));
    QTextCodec *const codec =
        QTextCodec::codecForUtfText(QByteArray::fromRawData(data, start), utf8Codec());
    const std::unique_ptr<QTextDecoder> decoder(codec->makeDecoder());
    QString text;
    text.reserve(int(size));
    for (qint64 done = 0; done < size; done += chunkSize) {
        const int length = int(qMin<qint64>(size - done, chunkSize));
        text += decoder->toUnicode(data + done, length);
        if (doneBefore)
            doneBefore(done + length);
    }
    if (decoder->needsMoreData()) // the text ends inside a character
        text += QChar(QChar::ReplacementCharacter);
    return text;
}

std::optional<QString> markupFileText(const QString &fileName, QString &error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    if (file.size() > maxFileBytes) {
        error = QCoreApplication::translate("brackwise-check", "larger than 1 GB");
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return std::nullopt;
    }
    return decodeMarkupText(bytes.constData(), bytes.size());
}

bool looksBinary(const char *data, qint64 size)
{
    const qint64 firstBlock = 8000;
    const QByteArray start = QByteArray::fromRawData(data, int(qMin(size, firstBlock)));
    const bool wide = start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF") ||
                      start.startsWith(QByteArray("\0\0\xFE\xFF", 4));
    // memchr, not QByteArray::contains: Qt's search is a loop a byte at a time.
    return !wide && std::memchr(start.constData(), 0, size_t(start.size())) != nullptr;
}
