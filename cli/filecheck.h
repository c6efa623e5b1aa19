#pragma once

#include "inputlist.h"
#include "reportformat.h"

#include <QByteArray>
#include <QString>

class MarkupChecker;

// What the output needs of one checked input; the text itself is gone.
struct FileReport
{
    QString path;
    QString error; // why the input could not be read; empty when it was read
    int faultCount = 0;
    QByteArray output; // the faults, formatted
};

// Reads and checks one input (its bytes where they lie when they are
// well-formed UTF-8 without a byte-order mark, else its decoded text), then
// formats its faults; on the calling thread, whose read buffer it reuses.
FileReport checkInput(const Input &input, const MarkupChecker &checker, OutputFormat format);
