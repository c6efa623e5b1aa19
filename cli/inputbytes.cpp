#include "inputbytes.h"

#include "largeinputbudget.h"
#include "localpath.h"
#include "readingdescriptor.h"
#include "standardstreams.h"

#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <memory>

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

using FileStatus = ReadingDescriptor::Status;

// A named regular file of at least smallestMappedFile bytes: held whole
// apart from the thread's buffer, so it takes a share of largeInputs.
bool isLargeFile(bool named, const FileStatus &status)
{
    return named && ReadingDescriptor::isRegularFile(status) &&
           status.st_size >= smallestMappedFile;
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

// Standard input, or the named file, open until reading is done.
std::unique_ptr<ReadingDescriptor> openInput(const Input &input)
{
    if (isStandardInput(input))
        return std::make_unique<ReadingDescriptor>(standardInputFd);
    return std::make_unique<ReadingDescriptor>(input.fileName);
}

} // namespace

InputBytes::InputBytes() : buffer(ownBuffer) {}

InputBytes::InputBytes(QByteArray &reusedBuffer) : buffer(reusedBuffer) {}

InputBytes::~InputBytes()
{
    release();
}

bool InputBytes::read(const Input &input, QString &error, Holding holding)
{
    release();
    if (isStandardInput(input) && standardInputWasClosed()) {
        error = QCoreApplication::translate("brackwise-check", "standard input is closed");
        return false;
    }
    const std::unique_ptr<ReadingDescriptor> file = openInput(input);
    const bool named = file->ownsDescriptor();
    FileStatus status;
    if (!file->isOpen() || file->status(status) != 0) {
        error = systemError();
        return false;
    }
    // In QFile's words; a directory on standard input fails on reading instead.
    if (named && ReadingDescriptor::isDirectory(status)) {
        error = QCoreApplication::translate("QIODevice", "file to open is a directory");
        return false;
    }
    const bool regular = ReadingDescriptor::isRegularFile(status);
    if (regular && status.st_size > maxInputBytes) {
        error = tooLarge();
        return false;
    }
    if (isLargeFile(named, status)) {
        largeInputs.take(status.st_size);
        budgetTaken = status.st_size;
    }
    if (holding == Holding::MayMap && mapsInput(named, status) &&
        mapped.map(file->descriptor(), status.st_size))
        return true;
    return readAll(*file, regular ? status.st_size : 0, error);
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
// expected size finds the end. A regular file that gives exactly its size in
// a read that had room for more is at its end already: the read that would
// give nothing is left out (a file of /proc or /sys, whose size says nothing,
// is read on until a read gives nothing).
bool InputBytes::readAll(const ReadingDescriptor &file, qint64 expectedSize, QString &error)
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
        const qint64 read = file.readSome(buffer.data() + filled, buffer.size() - filled);
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0) {
            error = systemError();
            return false;
        }
        if (read == 0)
            break;
        const bool hadRoom = read < buffer.size() - filled;
        filled += read;
        if (hadRoom && expectedSize > 0 && filled == expectedSize)
            break;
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
