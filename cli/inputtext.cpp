#include "inputtext.h"

#include "inputbytes.h"

#include <QTextCodec>
#include <memory>

namespace {

const int chunkSize = 64 * 1024;

QTextCodec *utf8Codec()
{
    static QTextCodec *const codec = QTextCodec::codecForName("UTF-8");
    return codec;
}

QTextCodec *codecOf(const InputBytes &bytes)
{
    const int start = int(qMin<qint64>(bytes.size(), chunkSize));
    return QTextCodec::codecForUtfText(QByteArray::fromRawData(bytes.data(), start), utf8Codec());
}

} // namespace

// Decodes chunk by chunk into a text reserved to its largest possible size,
// letting go of each chunk's bytes once decoded: the bytes and the text are
// never in memory whole together.
QString decodeInputText(InputBytes &bytes)
{
    const std::unique_ptr<QTextDecoder> decoder(codecOf(bytes)->makeDecoder());
    QString text;
    text.reserve(int(bytes.size()));
    for (qint64 done = 0; done < bytes.size(); done += chunkSize) {
        const int length = int(qMin<qint64>(bytes.size() - done, chunkSize));
        text += decoder->toUnicode(bytes.data() + done, length);
        bytes.doneBefore(done + length);
    }
    if (decoder->needsMoreData()) // the text ends inside a character
        text += QChar(QChar::ReplacementCharacter);
    return text;
}
