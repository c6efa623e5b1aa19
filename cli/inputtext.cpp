#include "inputtext.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextCodec>
#include <memory>

namespace {

const int standardInputFd = 0;
const int chunkSize = 64 * 1024;
const int longestByteOrderMark = 4;
// A text must fit in one string: refuse larger inputs instead of failing on
// the allocation. UTF-8 never decodes to more code units than it has bytes.
const qint64 maxInputBytes = 1000 * 1000 * 1000;

QString tooLarge()
{
    return QCoreApplication::translate("brackwise-check", "larger than 1 GB");
}

QTextCodec *utf8Codec()
{
    static QTextCodec *const codec = QTextCodec::codecForName("UTF-8");
    return codec;
}

bool openInput(const Input &input, QFile &file)
{
    if (isStandardInput(input))
        return file.open(standardInputFd, QIODevice::ReadOnly);
    file.setFileName(input.fileName);
    return file.open(QIODevice::ReadOnly);
}

// Fills chunk with up to chunkSize bytes; a pipe may need several reads
// before a byte-order mark is complete. Returns false on a read error.
bool readChunk(QFile &file, QByteArray &chunk, int atLeast)
{
    chunk.resize(chunkSize);
    int filled = 0;
    while (filled < atLeast) {
        const qint64 read = file.read(chunk.data() + filled, chunkSize - filled);
        if (read < 0)
            return false;
        if (read == 0)
            break;
        filled += int(read);
    }
    chunk.resize(filled);
    return true;
}

} // namespace

// Decodes chunk by chunk into a text reserved to its largest possible size,
// so that the file's bytes and its text are never in memory whole together.
bool readInputText(const Input &input, QString &text, QString &error)
{
    QFile file;
    if (!openInput(input, file)) {
        error = file.errorString();
        return false;
    }
    if (!file.isSequential()) {
        if (file.size() > maxInputBytes) {
            error = tooLarge();
            return false;
        }
        text.reserve(int(file.size()));
    }
    QByteArray chunk;
    bool readOk = readChunk(file, chunk, longestByteOrderMark);
    const std::unique_ptr<QTextDecoder> decoder(
        QTextCodec::codecForUtfText(chunk, utf8Codec())->makeDecoder());
    for (qint64 total = chunk.size(); readOk && !chunk.isEmpty(); total += chunk.size()) {
        if (total > maxInputBytes) {
            error = tooLarge();
            return false;
        }
        text += decoder->toUnicode(chunk.constData(), chunk.size());
        readOk = readChunk(file, chunk, 1);
    }
    if (!readOk) {
        error = file.errorString();
        return false;
    }
    if (decoder->needsMoreData()) // the text ends inside a character
        text += QChar(QChar::ReplacementCharacter);
    return true;
}
