/*
 * Cuts prepared byte streams into reads and feeds them to a MessageFramer, checking which bodies
 * come out and which complaints are noted on the way. The first table's rows each give a stream
 * with the bodies and complaints it must yield; takeAll runs a stream through a fresh framer,
 * alternating append with takeBody until no complete body is left. The second table is about what
 * remains in the framer after the last read, which endsCleanly reports. The texts of the
 * complaints are compared whole, so a changed wording or byte count fails here.
 */
#include "messageframer.h"

#include <QtTest>

// The framer in process: the bodies and complaints of a byte stream, however
// the reads cut it.
class TestMessageFramer : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test does not run a slot ending in _data as a test: it calls it to fill the table for the
    // slot of the same name without the ending. The column names and types there must match the
    // QFETCH lines of the test.
    void shouldTakeBodiesAndComplainOfBrokenBytes_data();
    void shouldTakeBodiesAndComplainOfBrokenBytes();
    void shouldSayWhatIsLeftAtEndOfInput_data();
    void shouldSayWhatIsLeftAtEndOfInput();
};

namespace {

QByteArray frame(const QByteArray &body)
{
    // The length counts bytes of the body alone, without the blank line: {"id":1} becomes
    // "Content-Length: 8", two CRLFs and the 8 bytes, 29 bytes in all.
    return "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

struct Taken
{
    // In the order they were taken; an empty body counts as an entry.
    QByteArrayList bodies;
    // Gathered over the whole stream, since takeBody is handed the same list at each call.
    QStringList complaints;
};

// Feeds the stream in reads of readSize bytes (all at once for 0), taking
// every body that is complete after each read.
Taken takeAll(const QByteArray &stream, int readSize)
{
    MessageFramer framer;
    Taken taken;
    // At least 1, so that the step stays positive for an empty stream too.
    const int step = readSize > 0 ? readSize : std::max(1, int(stream.size()));
    for (int at = 0; at < stream.size(); at += step) {
        // The last read may be shorter: 29 bytes in reads of 7 give four of 7 and one of 1.
        framer.append(stream.constData() + at, std::min(step, int(stream.size()) - at));
        // One read can complete several messages, so bodies are taken until none is returned. The
        // condition tests whether there is a body, not whether it holds bytes, so an empty body
        // does not end the loop.
        while (const std::optional<QByteArray> body = framer.takeBody(taken.complaints))
            taken.bodies << *body;
    }
    return taken;
}

} // namespace

void TestMessageFramer::shouldTakeBodiesAndComplainOfBrokenBytes_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QByteArrayList>("bodies");
    QTest::addColumn<QStringList>("complaints");

    const QByteArray a = R"({"id":1})";
    // In a raw string the \r\n is four plain characters, an escape inside the JSON, not a line
    // end.
    const QByteArray b = R"({"id":2,"text":"\r\n"})";
    QTest::newRow("one message") << frame(a) << QByteArrayList{a} << QStringList();
    QTest::newRow("two messages") << frame(a) + frame(b) << QByteArrayList{a, b} << QStringList();
    // Content-Length: 0 must give a body of no bytes, distinct from no body at all, and the
    // message after it must still be found.
    QTest::newRow("empty body") << frame("") + frame(a) << QByteArrayList{"", a} << QStringList();
    QTest::newRow("other header lines before and after Content-Length")
        << "Content-Type: application/vscode-jsonrpc; charset=utf-8\r\nContent-Length: " +
               QByteArray::number(a.size()) + "\r\nX-Other: 1\r\n\r\n" + a
        << QByteArrayList{a} << QStringList();
    QTest::newRow("name in any letter case, blanks around the number")
        << "CONTENT-length:   " + QByteArray::number(a.size()) + " \r\n\r\n" + a
        << QByteArrayList{a} << QStringList();
    // The 27 bytes are taken by count; a framer that searched them for a header or a line end
    // would cut the body in the wrong place.
    QTest::newRow("body holding a line end and a header's words")
        << frame(R"({"t":"Content-Length: 5"})"
                 "\r\n")
        << QByteArrayList{R"({"t":"Content-Length: 5"})"
                          "\r\n"}
        << QStringList();
    // The rows from here on put a broken piece before a good message: one complaint about the
    // piece, and the good message still comes through.
    QTest::newRow("header without Content-Length")
        << "Content-Type: x\r\n\r\n" + frame(a) << QByteArrayList{a}
        << QStringList{"skipped a message header without Content-Length"};
    QTest::newRow("Content-Length that is not a number")
        << "Content-Length: ten\r\n\r\n" + frame(a) << QByteArrayList{a}
        << QStringList{"skipped a message header with Content-Length 'ten'"};
    QTest::newRow("negative Content-Length")
        << "Content-Length: -4\r\n\r\n" + frame(a) << QByteArrayList{a}
        << QStringList{"skipped a message header with Content-Length '-4'"};
    // The number does not fit in a 32-bit int, so it must be turned down rather than wrapped to
    // some other length.
    QTest::newRow("Content-Length too large to wait for")
        << "Content-Length: 99999999999\r\n\r\n" + frame(a) << QByteArrayList{a}
        << QStringList{"skipped a message header with Content-Length '99999999999'"};
    QTest::newRow("text before a header")
        << "hello\r\n" + frame(a) << QByteArrayList{a}
        << QStringList{"skipped 7 bytes that belong to no message"};
    // No line end parts the stray JSON from the header, so the header has to be found in the
    // middle of a line, after 8 bytes.
    QTest::newRow("JSON without a header before a message")
        << a + frame(b) << QByteArrayList{b}
        << QStringList{QString("skipped %1 bytes that belong to no message").arg(a.size())};
    // The 29 bytes of the next message would not fill up the 500 announced, so waiting for the
    // count would hold that message back. The 8 bytes before its header are reported as what came
    // of the body.
    QTest::newRow("body cut short by the next header")
        << "Content-Length: 500\r\n\r\n{\"id\":3," + frame(a) << QByteArrayList{a}
        << QStringList{"skipped a message body cut short after 8 of 500 bytes"};
    QTest::newRow("header with no body before the next header")
        << "Content-Length: 40\r\n\r\n" + frame(a) << QByteArrayList{a}
        << QStringList{"skipped a message body cut short after 0 of 40 bytes"};
    // Read in pieces or at once, it is dropped as it comes, not kept; what
    // follows it up to the next header belongs to no message.
    const QByteArray padding = "X-Padding: " + QByteArray(70000, 'x') + "\r\n";
    // The header counts up to and including its blank line: 70013 bytes of padding line plus the
    // 21 of frame(a) before its body make 70034. Its Content-Length is not used, so the 8 bytes of
    // a are stray and b is the first body.
    QTest::newRow("a header longer than a header can be")
        << padding + frame(a) + frame(b) << QByteArrayList{b}
        << QStringList{QString("skipped a message header of %1 bytes, longer than a header can be")
                           .arg(padding.size() + frame(a).size() - a.size()),
                       QString("skipped %1 bytes that belong to no message").arg(a.size())};
    // The complaints must come in the order of the broken pieces in the stream, one for each.
    QTest::newRow("every fault in turn, then a message")
        << "Content-Type: x\r\n\r\nContent-Length: ten\r\n\r\nhello\r\n" + frame(a)
        << QByteArrayList{a}
        << QStringList{"skipped a message header without Content-Length",
                       "skipped a message header with Content-Length 'ten'",
                       "skipped 7 bytes that belong to no message"};
}

void TestMessageFramer::shouldTakeBodiesAndComplainOfBrokenBytes()
{
    QFETCH(QByteArray, stream);
    QFETCH(QByteArrayList, bodies);
    QFETCH(QStringList, complaints);
    // 0 gives the stream in one read; 1 parts every CR from its LF. The expected lists are the
    // same for all sizes, so a stray run spread over many reads must still make one complaint with
    // its full count.
    for (const int readSize : {0, 1, 2, 7}) {
        const Taken taken = takeAll(stream, readSize);
        QVERIFY2(taken.bodies == bodies, qPrintable(QString("reads of %1 bytes").arg(readSize)));
        QVERIFY2(taken.complaints == complaints,
                 qPrintable(QString("reads of %1 bytes: %2")
                                .arg(readSize)
                                .arg(taken.complaints.join(QStringLiteral(" | ")))));
    }
}

void TestMessageFramer::shouldSayWhatIsLeftAtEndOfInput_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QString>("complaint");

    QTest::newRow("nothing") << QByteArray() << QString();
    // Line ends alone do not count as a header begun.
    QTest::newRow("only blank lines") << QByteArray("\r\n\r\n\n") << QString();
    QTest::newRow("a whole message") << frame("{}") << QString();
    QTest::newRow("inside a header")
        << QByteArray("Content-Length: 4") << "input ended inside a message header";
    // The five bytes are {"id" with its quotes; the header is not counted.
    QTest::newRow("after part of a body") << QByteArray("Content-Length: 10\r\n\r\n{\"id\"")
                                          << "input ended after 5 bytes of a message body";
    QTest::newRow("after a header without body") << QByteArray("Content-Length: 10\r\n\r\n")
                                                 << "input ended after 0 bytes of a message body";
}

void TestMessageFramer::shouldSayWhatIsLeftAtEndOfInput()
{
    QFETCH(QByteArray, stream);
    QFETCH(QString, complaint);
    MessageFramer framer;
    framer.append(stream.constData(), stream.size());
    QStringList complaints;
    // Takes out whatever is complete, so that endsCleanly is asked about the remainder alone.
    while (framer.takeBody(complaints)) {
    }
    QString error;
    // An empty complaint in the table stands for a clean end, where error must stay empty as well.
    QCOMPARE(framer.endsCleanly(error), complaint.isEmpty());
    QCOMPARE(error, complaint);
}

QTEST_GUILESS_MAIN(TestMessageFramer)
#include "tst_messageframer.moc"
