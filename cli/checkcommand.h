#pragma once

#include "commandline.h"

class OutputWriter;

enum ExitStatus {
    NoFaultFound = 0, // no error; warnings allowed
    FaultsFound = 1,  // an error, or more warnings than allowed
    CheckFailed = 2,  // a usage error, an unreadable path or unwritable output
};

// Runs brackwise-check with parsed options: prints the tag lists or checks
// every input, writing results to out and messages to err.
ExitStatus runCheckCommand(const CheckOptions &options, OutputWriter &out, OutputWriter &err);
