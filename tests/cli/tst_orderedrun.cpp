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

QTEST_GUILESS_MAIN(TestOrderedRun)
#include "tst_orderedrun.moc"
