#pragma once

#include "fault.h"

#include <QString>
#include <QVector>
#include <optional>

class QCommandLineParser;
struct ProjectOptions;

// What --fix, --diff and --fix-kinds ask for.
struct FixOptions
{
    enum class Mode {
        None,
        Write, // --fix: the fixes written into the pages, then what is left reported
        Diff,  // --diff: the fixes printed as a unified diff, nothing written
    };
    Mode mode = Mode::None;
    QVector<FaultKind> kinds; // the kinds to fix: every kind that has a fix, or --fix-kinds
};

// Reads the options that fix; nothing, with what is wrong in error, when a
// value is not one they take or when they do not go with the other options
// given.
std::optional<FixOptions> readFixOptions(const QCommandLineParser &parser,
                                         const ProjectOptions &project, QString &error);
