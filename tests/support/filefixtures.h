#pragma once

// Small file helpers shared by the tests.

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

// Writes a file, creating its folders; false when it cannot.
bool writeFile(const QString &fileName, const QByteArray &content);

// A fresh tree for one test row, a folder of its own in dir, holding files
// (path in the tree, content); empty when one cannot be written.
QString makeTree(const QTemporaryDir &dir, const QMap<QString, QByteArray> &files);

namespace filefixtures {

#ifdef Q_OS_WIN
inline const QByteArray lineEnd("\r\n");
#else
inline const QByteArray lineEnd("\n");
#endif

inline QByteArray readBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The system's words for a file that is not there, as QFile and the programs
// give them: "No such file or directory" on Linux, other words on Windows.
inline QString missingFileReason()
{
    const QTemporaryDir folder;
    QFile missing(folder.filePath(QStringLiteral("missing.html")));
    missing.open(QIODevice::ReadOnly);
    return missing.errorString();
}

// Every path under root with its content, so that any change, a leftover
// temporary file included, shows as a difference.
inline QMap<QString, QByteArray> snapshot(const QString &root)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        entries.insert(path, it.fileInfo().isDir() ? QByteArray("(directory)") : readBytes(path));
    }
    return entries;
}

#ifdef Q_OS_UNIX
// Lowers the largest file size this process may write, so that writing past
// it fails with EFBIG instead of raising SIGXFSZ; permissions do not stop
// root, this does. Restored on destruction.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit lowered = previous;
        lowered.rlim_cur = bytes;
        active = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool active = false;

private:
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
};
#endif

} // namespace filefixtures
