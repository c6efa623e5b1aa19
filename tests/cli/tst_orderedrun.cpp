#include "orderedrun.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

// The ordered run of many checks on many threads: every report is delivered
// once, in index order, however the output holds the threads up, and the run
// ends.
class TestOrderedRun : public QObject
{
    Q_OBJECT

private slots:
    void shouldDeliverEveryReportInOrder_data();
    void shouldDeliverEveryReportInOrder();
    void shouldCheckInputsThatComeWhileItRuns_data();
    void shouldCheckInputsThatComeWhileItRuns();
    void shouldDeliverNothingWhenStoppedBeforeTheDelivery();
};

void TestOrderedRun::shouldDeliverEveryReportInOrder_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("outputBytes"); // of each report
    QTest::addColumn<bool>("slowReader");

    QTest::newRow("small reports, many threads") << 5000 << 13 << 100 << false;
    QTest::newRow("large reports held up by a slow reader") << 2000 << 13 << 40000 << true;
    QTest::newRow("large reports on two threads") << 2000 << 2 << 40000 << true;
    QTest::newRow("more files than reports may wait") << 9000 << 13 << 10 << true;
}

void TestOrderedRun::shouldDeliverEveryReportInOrder()
{
    QFETCH(int, count);
    QFETCH(int, threads);
    QFETCH(int, outputBytes);
    QFETCH(bool, slowReader);
    for (int round = 0; round < 4; ++round) {
        int delivered = 0;
        bool inOrder = true;
        const auto check = [&](int index, QByteArray &) {
            FileReport report;
            report.faultCount = index;
            report.output = QByteArray(outputBytes, 'x');
            return report;
        };
        const auto deliver = [&](FileReport &&report) {
            inOrder = inOrder && report.faultCount == delivered;
            ++delivered;
            if (slowReader && delivered % 7 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            return true;
        };
        // A run that loses a file waits for it for ever: given up on after a minute.
        std::future<void> run =
            std::async(std::launch::async, [&] { runInOrder(count, threads, check, deliver); });
        if (run.wait_for(std::chrono::minutes(1)) != std::future_status::ready)
            qFatal("the run did not end: %d of %d reports delivered", delivered, count);
        QVERIFY(inOrder);
        QCOMPARE(delivered, count);
    }
}

void TestOrderedRun::shouldCheckInputsThatComeWhileItRuns_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("batch"); // inputs added at once
    QTest::addColumn<bool>("slowInputs");

    QTest::newRow("one by one, slower than the checks") << 300 << 13 << 1 << true;
    QTest::newRow("in batches, faster than the checks") << 3000 << 13 << 16 << false;
    QTest::newRow("more than may wait for the delivery") << 9000 << 13 << 16 << false;
    QTest::newRow("in batches on two threads") << 3000 << 2 << 16 << false;
    QTest::newRow("on one thread, all checked after the last") << 500 << 1 << 7 << false;
}

// As the walk hands the inputs over: the threads check them as they come,
// and nothing is delivered before the last has come and the delivery opens.
void TestOrderedRun::shouldCheckInputsThatComeWhileItRuns()
{
    QFETCH(int, count);
    QFETCH(int, threads);
    QFETCH(int, batch);
    QFETCH(bool, slowInputs);
    std::atomic<int> checked{0};
    std::atomic<bool> opened{false};
    int delivered = 0;
    bool inOrder = true;
    bool deliveredBeforeOpening = false;
    OrderedRun run(
        [&](int index, QByteArray &) {
            ++checked;
            FileReport report;
            report.faultCount = index;
            report.output = QByteArray(index % 50, 'x');
            return report;
        },
        [&](FileReport &&report) {
            deliveredBeforeOpening = deliveredBeforeOpening || !opened;
            inOrder = inOrder && report.faultCount == delivered;
            ++delivered;
            return true;
        });
    run.setThreads(threads);
    for (int added = 0; added < count;) {
        added = std::min(count, added + batch);
        run.addInputs(added);
        if (slowInputs)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    run.finishInputs();
    if (threads > 1) // the other threads check while the inputs come
        QTRY_VERIFY_WITH_TIMEOUT(checked == std::min(count, OrderedRun::reportsAhead), 60000);
    QCOMPARE(delivered, 0);
    opened = true;
    run.openDelivery();
    std::future<void> rest = std::async(std::launch::async, [&] { run.work(); });
    if (rest.wait_for(std::chrono::minutes(1)) != std::future_status::ready)
        qFatal("the run did not end: %d of %d reports delivered", delivered, count);
    QVERIFY(!deliveredBeforeOpening);
    QVERIFY(inOrder);
    QCOMPARE(delivered, count);
    QCOMPARE(checked.load(), count);
}

// A walk that ends in a broken configuration: the run is stopped before its
// delivery opens, and ends without delivering anything.
void TestOrderedRun::shouldDeliverNothingWhenStoppedBeforeTheDelivery()
{
    int delivered = 0;
    std::atomic<int> checked{0};
    {
        OrderedRun run(
            [&](int, QByteArray &) {
                ++checked;
                return FileReport();
            },
            [&](FileReport &&) {
                ++delivered;
                return true;
            });
        run.setThreads(4);
        run.addInputs(10000);
        QTRY_VERIFY_WITH_TIMEOUT(checked > 0, 60000);
        run.stop();
    } // waits for the threads
    QCOMPARE(delivered, 0);
}

QTEST_GUILESS_MAIN(TestOrderedRun)
#include "tst_orderedrun.moc"
