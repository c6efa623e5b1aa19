/*
 * Narrows the calling thread's CPU affinity to one CPU on Linux, parses a command line, restores
 * the mask and parses again, so that the default thread count is seen to follow the allowed CPUs
 * and not the whole machine; elsewhere it is compared with Qt's ideal thread count.
 */
#include "commandline.h"

#include <QtTest>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

// The options as brackwise-check reads them, in process, where an
// end-to-end run cannot see them.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void shouldCheckOnOneThreadPerCoreItMayRunOn();
};

void TestCommandLine::shouldCheckOnOneThreadPerCoreItMayRunOn()
{
#ifdef Q_OS_LINUX
    cpu_set_t all;
    QCOMPARE(sched_getaffinity(0, sizeof(all), &all), 0);
    int first = 0;
    while (!CPU_ISSET(first, &all))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    QCOMPARE(sched_setaffinity(0, sizeof(one), &one), 0); // as under taskset -c N
    const CommandLine narrowed = parseCommandLine({"brackwise-check", "page.html"});
    // Restored before the result is compared, since a failing QCOMPARE returns at once and would
    // leave the thread pinned.
    QCOMPARE(sched_setaffinity(0, sizeof(all), &all), 0);
    QCOMPARE(narrowed.action, CommandLine::Check);
    QCOMPARE(narrowed.options.threadCount, 1);
    const CommandLine whole = parseCommandLine({"brackwise-check", "page.html"});
    QCOMPARE(whole.options.threadCount, CPU_COUNT(&all));
#else
    const CommandLine whole = parseCommandLine({"brackwise-check", "page.html"});
    QCOMPARE(whole.options.threadCount, QThread::idealThreadCount());
#endif
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
