#pragma once

#include "inputlist.h"
#include "mappedfile.h"

#include <QByteArray>
#include <QString>

// The bytes of one input as they are, read-only: a map of a large regular
// file, or else the bytes read into a buffer that the reading thread keeps
// from input to input. Use them on the thread that read them, one input at a
// time per thread.
class InputBytes
{
public:
    InputBytes();
    ~InputBytes();
    InputBytes(const InputBytes &) = delete;
    InputBytes &operator=(const InputBytes &) = delete;

    // Reads or maps the input; on failure returns false and says why in
    // error (a text of more than 1 GB is refused).
    bool read(const Input &input, QString &error);

    const char *data() const;
    qint64 size() const;

    // False when the file lost bytes while they were used (it was truncated
    // while mapped): what was read is then not the file's text.
    bool intact() const;

    // The bytes before offset will not be read again.
    void doneBefore(qint64 offset);

private:
    bool readAll(int fd, qint64 expectedSize, QString &error);
    void release();

    QByteArray &buffer;
    qint64 bufferedSize = 0;
    qint64 budgetTaken = 0; // of the large inputs held at once
    MappedFile mapped;
};
