#pragma once

// The external programs that some tests drive (git, vim, Neovim, pre-commit,
// npm and node, man, Debian's and MinGW's tools, Wine): docs/hacking.md says
// which test needs which. Where one is missing, the test skips and says which
// Debian package brings it. Under CI=true, where scripts/test has installed
// them all, a missing one fails the test instead: a green run there has run
// every test.

#include <QString>

// The macros end a Qt Test function (QFAIL, QSKIP): they are for the test
// programs, which include <QtTest>.

// The program's path on PATH, or empty.
QString findTool(const QString &program);

// The reason a test cannot run without program, or empty when it is there.
QString missingToolReason(const QString &program, const QString &package);

// Whether this run is CI's (CI=true), where nothing may be left out for want
// of a tool.
bool runByCi();

// Ends the test for want of something outside it: a failure under CI=true,
// a skip otherwise, whose words ("left out: ") CTest looks for to report the
// test program as skipped rather than passed.
#define BRACKWISE_LACKING(reason)                                                                  \
    do {                                                                                           \
        const QString lacking_ = (reason);                                                         \
        if (runByCi())                                                                             \
            QFAIL(qPrintable(lacking_ + QStringLiteral(", which CI=true requires")));              \
        QSKIP(qPrintable(QStringLiteral("left out: ") + lacking_));                                \
    } while (false)

// Ends the test unless program is on PATH.
#define BRACKWISE_REQUIRE_TOOL(program, package)                                                   \
    do {                                                                                           \
        const QString missing_ =                                                                   \
            missingToolReason(QStringLiteral(program), QStringLiteral(package));                   \
        if (!missing_.isEmpty())                                                                   \
            BRACKWISE_LACKING(missing_);                                                           \
    } while (false)
