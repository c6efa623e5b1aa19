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
    bool noPages = false; // a directory with nothing to check
    int faultCount = 0; // the faults reported
    int errorCount = 0;
    int warningCount = 0; // reported or not
    QByteArray output; // the faults, formatted
};

// What of the faults goes into the output, and how.
struct ReportChoice
{
    OutputFormat format = OutputFormat::Text;
    bool errorsOnly = false; // warnings are counted but not reported
    bool coloured = false;
    bool byteColumns = false; // the text output's columns in UTF-8 bytes, not characters
};

// Reads and checks one input (its bytes where they lie when they are
// well-formed UTF-8 without a byte-order mark, else its decoded text), then
// formats its faults in the order of their place in the text (the check's
// own order where two start together). Small inputs are read into
// readBuffer, which the calling thread keeps from input to input.
FileReport checkInput(const Input &input, const MarkupChecker &checker, const ReportChoice &choice,
                      QByteArray &readBuffer);
