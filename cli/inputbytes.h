#pragma once

#include "inputlist.h"
#include "mappedfile.h"

#include <QByteArray>
#include <QString>

// The bytes of one input as they are, read-only: a map of a large regular
// file, or else the bytes read into a buffer, which a reading thread may keep
// from input to input. Use them on the thread that read them, one input at a
// time per buffer.
class ReadingDescriptor;

class InputBytes
{
public:
    InputBytes(); // reads into a buffer of its own
    // Reads into reusedBuffer, which keeps its capacity for the next input.
    // Each thread hands its own buffer, not a thread_local one: MinGW's
    // runtime frees emulated thread storage before its destructors run.
    explicit InputBytes(QByteArray &reusedBuffer);
    ~InputBytes();
    InputBytes(const InputBytes &) = delete;
    InputBytes &operator=(const InputBytes &) = delete;

    // Reads or maps the input; on failure returns false and says why in
    // error (a text of more than 1 GB is refused). With Holding::Copy the
    // bytes are read into the buffer even where a map would do, so that they
    // stay as they were read whatever happens to the file (--fix compares
    // them with the file before it writes).
    enum class Holding { MayMap, Copy };
    bool read(const Input &input, QString &error, Holding holding = Holding::MayMap);

    const char *data() const;
    qint64 size() const;

    // False when the file lost bytes while they were used (it was truncated
    // while mapped): what was read is then not the file's text.
    bool intact() const;

    // The bytes before offset will not be read again.
    void doneBefore(qint64 offset);

private:
    bool readAll(const ReadingDescriptor &file, qint64 expectedSize, QString &error);
    void release();

    QByteArray ownBuffer;
    QByteArray &buffer;
    qint64 bufferedSize = 0;
    qint64 budgetTaken = 0; // of the large inputs held at once
    MappedFile mapped;
};
