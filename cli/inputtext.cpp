#include "inputtext.h"

#include <QFile>
#include <QTextCodec>

namespace {
const int standardInputFd = 0;
}

QString decodeText(const QByteArray &bytes)
{
    static QTextCodec *const utf8 = QTextCodec::codecForName("UTF-8");
    return QTextCodec::codecForUtfText(bytes, utf8)->toUnicode(bytes);
}

bool readInputText(const Input &input, QString &text, QString &error)
{
    QFile file;
    const bool opened = isStandardInput(input)
                            ? file.open(standardInputFd, QIODevice::ReadOnly)
                            : (file.setFileName(input.fileName), file.open(QIODevice::ReadOnly));
    if (!opened) {
        error = file.errorString();
        return false;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return false;
    }
    file.close();
    text = decodeText(bytes);
    return true;
}
