#pragma once

#include "filecheck.h"
#include "fixoptions.h"

// Reads one input as checkInput does, fixes it (fixes/fixpage.h) and fills in
// the report of what is left: with Mode::Write a named page is written
// (fixedfile.h) and standard input's bytes, fixed, kept for standard output;
// with Mode::Diff the fixes are kept as a unified diff and nothing is
// written. A page whose fixes cannot be written is reported as it was read,
// with the reason.
FileReport fixInput(const Input &input, const FileSettings &settings, const ReportChoice &choice,
                    const FixOptions &fix, QByteArray &readBuffer);
