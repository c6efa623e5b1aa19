#include "fault.h"

#include <QtTest>

// The sentence of a fault as every output shows it: the tag on one line, cut
// to its first sixty code units, never in the middle of a character.
class TestFaultMessage : public QObject
{
    Q_OBJECT

private slots:
    void shouldNameTheTagOnOneShortLine_data();
    void shouldNameTheTagOnOneShortLine();
};

namespace {

const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80"); // one character, two code units

} // namespace

void TestFaultMessage::shouldNameTheTagOnOneShortLine_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("message");

    QTest::newRow("short tag as it is") << "<foo class=\"x\">"
                                        << "Tag <foo class=\"x\"> is in neither tag list.";
    QTest::newRow("line ends and tabs become blanks")
        << "<foo\r\n\ta\nb\rc>"
        << "Tag <foo   a b c> is in neither tag list.";
    QTest::newRow("sixty code units in full")
        << "<" + QString(58, 'a') + ">"
        << "Tag <" + QString(58, 'a') + "> is in neither tag list.";
    QTest::newRow("longer tag cut at sixty")
        << "<" + QString(70, 'a') + ">"
        << "Tag <" + QString(59, 'a') + "... is in neither tag list.";
    QTest::newRow("emoji that ends at the cut is kept")
        << "<" + QString(57, 'a') + emoji + "b>"
        << "Tag <" + QString(57, 'a') + emoji + "... is in neither tag list.";
    QTest::newRow("emoji that the cut would split is left out whole")
        << "<" + QString(58, 'a') + emoji + "b>"
        << "Tag <" + QString(58, 'a') + "... is in neither tag list.";
}

void TestFaultMessage::shouldNameTheTagOnOneShortLine()
{
    QFETCH(QString, tag);
    QFETCH(QString, message);
    const Fault fault{FaultKind::UnknownTag, 0, int(tag.size()), tag, {}, {}};
    QCOMPARE(faultMessage(fault), message);
}

QTEST_GUILESS_MAIN(TestFaultMessage)
#include "tst_faultmessage.moc"
