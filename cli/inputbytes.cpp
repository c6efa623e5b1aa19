#include "inputbytes.h"

#include "largeinputbudget.h"
#include "localpath.h"
#include "standardstreams.h"

#include <QCoreApplication>
#include <QFile>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

const int standardInputFd = 0;
const int chunkSize = 64 * 1024;
// Smaller files are read into the thread's buffer, which then never grows
// past this (see mapsInput).
const qint64 smallestMappedFile = 256 * 1024;
// A text must fit in one string: refuse larger inputs instead of failing on
// the allocation. UTF-8 never decodes to more code units than it has bytes.
const qint64 maxInputBytes = 1000 * 1000 * 1000;

LargeInputBudget largeInputs;

QString tooLarge()
{
    return QCoreApplication::translate("brackwise-check", "larger than 1 GB");
}

QString systemError()
{
    return qt_error_string(errno);
}

#ifdef Q_OS_WIN
using FileStatus = struct _stat64;
int openForReading(const QString &fileName)
{
    return ::_wopen(reinterpret_cast<const wchar_t *>(fileName.utf16()), _O_RDONLY | _O_BINARY);
}
int statusOf(int fd, FileStatus &status)
{
    return ::_fstat64(fd, &status);
}
qint64 readSome(int fd, char *into, qint64 size)
{
    return ::_read(fd, into, unsigned(qMin<qint64>(size, 1 << 30)));
}
void closeFile(int fd)
{
    ::_close(fd);
}
bool isDirectory(const FileStatus &status)
{
    return (status.st_mode & _S_IFMT) == _S_IFDIR;
}
bool isRegularFile(const FileStatus &status)
{
    return (status.st_mode & _S_IFMT) == _S_IFREG;
}
#else
using FileStatus = struct stat;
int openForReading(const QString &fileName)
{
    return ::open(localFromPath(fileName).constData(), O_RDONLY | O_CLOEXEC);
}
int statusOf(int fd, FileStatus &status)
{
    return ::fstat(fd, &status);
}
qint64 readSome(int fd, char *into, qint64 size)
{
    return ::read(fd, into, size_t(size));
}
void closeFile(int fd)
{
    ::close(fd);
}
bool isDirectory(const FileStatus &status)
{
    return S_ISDIR(status.st_mode);
}
bool isRegularFile(const FileStatus &status)
{
    return S_ISREG(status.st_mode);
}
#endif

// A named regular file of at least smallestMappedFile bytes: held whole
// apart from the thread's buffer, so it takes a share of largeInputs.
bool isLargeFile(bool named, const FileStatus &status)
{
    return named && isRegularFile(status) && status.st_size >= smallestMappedFile;
}

// Whether the input is mapped instead of read: the one place that chooses.
// The contract: the bytes the check sees are the same either way, so the
// choice changes speed and memory only, never a report. A map is tried only
// - for a named regular file: standard input is read from where it stands,
//   which need not be its start, and a pipe or a device cannot be mapped;
// - of at least smallestMappedFile bytes: mapping costs more than copying a
//   small file, and unmapping interrupts every core the program runs on;
// - where MappedFile can map (not on Windows, where the files are read).
// A map that fails falls back to reading. A file truncated while it is mapped
// reads as zero bytes instead of ending the process, and InputBytes::intact()
// then says so, so that the file is reported as changed, not checked.
bool mapsInput(bool named, const FileStatus &status)
{
    return MappedFile::canMap && isLargeFile(named, status);
}

// Closes the descriptor of a named file when reading is done.
class OpenFile
{
public:
    explicit OpenFile(const Input &input)
        : fd(isStandardInput(input) ? standardInputFd : openForReading(input.fileName)),
          owned(!isStandardInput(input))
    {
    }
    ~OpenFile()
    {
        if (owned && fd >= 0)
            closeFile(fd);
    }
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;

    const int fd;
    const bool owned;
};

} // namespace

InputBytes::InputBytes() : buffer(ownBuffer) {}

InputBytes::InputBytes(QByteArray &reusedBuffer) : buffer(reusedBuffer) {}

InputBytes::~InputBytes()
{
    release();
}

bool InputBytes::read(const Input &input, QString &error)
{
    release();
    if (isStandardInput(input) && standardInputWasClosed()) {
        error = QCoreApplication::translate("brackwise-check", "standard input is closed");
        return false;
    }
    const OpenFile file(input);
    FileStatus status;
    if (file.fd < 0 || statusOf(file.fd, status) != 0) {
        error = systemError();
        return false;
    }
    // In QFile's words; a directory on standard input fails on reading instead.
    if (file.owned && isDirectory(status)) {
        error = QCoreApplication::translate("QIODevice", "file to open is a directory");
        return false;
    }
    const bool regular = isRegularFile(status);
    if (regular && status.st_size > maxInputBytes) {
        error = tooLarge();
        return false;
    }
    if (isLargeFile(file.owned, status)) {
        largeInputs.take(status.st_size);
        budgetTaken = status.st_size;
    }
    if (mapsInput(file.owned, status) && mapped.map(file.fd, status.st_size))
        return true;
    return readAll(file.fd, regular ? status.st_size : 0, error);
}

const char *InputBytes::data() const
{
    return mapped.data() ? mapped.data() : buffer.constData();
}

qint64 InputBytes::size() const
{
    return mapped.data() ? mapped.size() : bufferedSize;
}

bool InputBytes::intact() const
{
    return !mapped.data() || mapped.intact();
}

void InputBytes::doneBefore(qint64 offset)
{
    if (mapped.data())
        mapped.dropPagesBefore(offset);
}

// Reads to the end, as a pipe or a growing file needs; one read more than the
// expected size finds the end.
bool InputBytes::readAll(int fd, qint64 expectedSize, QString &error)
{
    if (buffer.size() <= expectedSize)
        buffer.resize(int(qMax<qint64>(expectedSize + 1, chunkSize)));
    qint64 filled = 0;
    for (;;) {
        if (filled > maxInputBytes) {
            error = tooLarge();
            return false;
        }
        if (filled == buffer.size())
            buffer.resize(int(qMin<qint64>(2 * filled, maxInputBytes + 1)));
        const qint64 read = readSome(fd, buffer.data() + filled, buffer.size() - filled);
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0) {
            error = systemError();
            return false;
        }
        if (read == 0)
            break;
        filled += read;
    }
    bufferedSize = filled;
    return true;
}

// The buffer keeps the size of the small files it has held; after a larger
// text from a pipe it is given back.
void InputBytes::release()
{
    mapped.unmap();
    if (budgetTaken > 0) // small inputs leave the shared count alone
        largeInputs.giveBack(budgetTaken);
    budgetTaken = 0;
    bufferedSize = 0;
    if (buffer.size() > smallestMappedFile)
        buffer = QByteArray();
}
