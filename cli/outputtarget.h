#pragma once

#include <QSaveFile>
#include <QString>
#include <QVector>
#include <memory>
#include <optional>

// A file the run reads, with what it is to the run, for messages: "a page",
// "the baseline".
struct FileRead
{
    QString fileName;
    QString role;
};

// The file that -o names. A regular file, or one that is not there yet, is
// written beside itself and put in its place only when the run keeps it, so
// that a failed run leaves the earlier report as it was. Anything else (a
// device such as /dev/null, a FIFO, the file standard output already goes
// to) is written in place: renaming over it would put a regular file where
// the device or the FIFO was.
class OutputTarget
{
public:
    explicit OutputTarget(const QString &fileName);
    ~OutputTarget();
    OutputTarget(const OutputTarget &) = delete;
    OutputTarget &operator=(const OutputTarget &) = delete;

    bool open(QString &error);
    int descriptor() const { return fd; }

    // The first of files that is the target itself, by name or through links.
    std::optional<FileRead> firstRead(const QVector<FileRead> &files) const;

    // keep: the report is put in place of the earlier file; otherwise the
    // earlier file stays as it was (a target written in place keeps what it
    // was given).
    bool finish(bool keep, QString &error);

private:
    QString fileName;
    std::unique_ptr<QSaveFile> saveFile; // null when written in place
    int fd = -1;
    bool ownsDescriptor = false;
};
