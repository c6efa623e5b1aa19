/*
 * Runs the reading and writing of two-line tag list files against real files on disk. QtTest calls
 * each test once per row of its matching _data table, with init giving the row an empty temporary
 * directory and cleanup removing it again. Reads are judged by the returned optional, its two
 * lines or the error text. Writes are judged by the exact bytes on disk and by what else stands in
 * the directory afterwards.
 */
#include "taglistfile.h"

#include <QtTest>

#include "filefixtures.h"

#include <QTextCodec>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace filefixtures;

namespace {

// Measures the text up to its first zero byte, so it only suits literals without embedded zeros.
// The UTF-16 rows pass an explicit length to QByteArray instead.
QByteArray utf8(const char *text)
{
    return QByteArray(text);
}

} // namespace

class TagListFileTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void shouldReadFirstTwoLines_data();
    void shouldReadFirstTwoLines();
    void shouldNotReadFileThatCannotBeOpened_data();
    void shouldNotReadFileThatCannotBeOpened();
    void shouldTellATagListFileWhenAsked_data();
    void shouldTellATagListFileWhenAsked();
    void shouldWriteTwoLinesWithoutFinalLineEnd_data();
    void shouldWriteTwoLinesWithoutFinalLineEnd();
    void shouldWriteUtf8WithMarkOnlyWhenLocaleCannotEncode_data();
    void shouldWriteUtf8WithMarkOnlyWhenLocaleCannotEncode();
    void shouldFailAndLeaveEverythingAsItWas_data();
    void shouldFailAndLeaveEverythingAsItWas();
    void shouldFailWhenWriteRunsOutOfRoom_data();
    void shouldFailWhenWriteRunsOutOfRoom();

private:
    // Held by pointer so that each row can have a new directory; destroying the object deletes the
    // directory with its content.
    std::unique_ptr<QTemporaryDir> dir;
};

void TagListFileTest::init()
{
    dir = std::make_unique<QTemporaryDir>();
    // A failure here keeps QtTest from running the test body, which would otherwise work on an
    // unusable path.
    QVERIFY(dir->isValid());
}

void TagListFileTest::cleanup()
{
    // Null brings back the codec of the system's locale. It is done here and not at the end of the
    // test that sets a codec, because a failed check returns from that test early while cleanup
    // still runs.
    QTextCodec::setCodecForLocale(nullptr);
    dir.reset();
}

void TagListFileTest::shouldReadFirstTwoLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("singleLine");
    QTest::addColumn<QString>("doubleLine");

    QTest::newRow("two lines") << utf8("br,hr\np") << "br,hr"
                               << "p";
    QTest::newRow("final line end") << utf8("br\np\n") << "br"
                                    << "p";
    QTest::newRow("CRLF line ends") << utf8("br,hr\r\np\r\n") << "br,hr"
                                    << "p";
    QTest::newRow("carriage return inside a line dropped") << utf8("b\rr\np") << "br"
                                                           << "p";
    QTest::newRow("third line ignored") << utf8("a\nb\nc\nd") << "a"
                                        << "b";
    QTest::newRow("one line") << utf8("br") << "br"
                              << "";
    // An empty file is a successful read with two empty lines, not an absent result.
    QTest::newRow("empty file") << QByteArray() << ""
                                << "";
    QTest::newRow("empty first line") << utf8("\np") << ""
                                      << "p";
    // Reading hands the blanks on untouched; turning entries into tags is a later step.
    QTest::newRow("blanks kept for normalising") << utf8("br, hr\n p") << "br, hr"
                                                 << " p";
    // The first three bytes are the mark and must not turn up in the first line; E6 97 A5 is the
    // one character between the brackets.
    QTest::newRow("UTF-8 mark") << utf8("\xEF\xBB\xBF<\xE6\x97\xA5>\np")
                                << QString::fromUtf8("<日>") << "p";
    // The length is given because the text holds zero bytes: 2 for the mark and 2 each for a, the
    // line feed and b make 8. The literal is split after \xFE since the letter a would otherwise
    // be read as a further hex digit.
    QTest::newRow("UTF-16LE mark") << QByteArray("\xFF\xFE"
                                                 "a\0\n\0b\0",
                                                 8)
                                   << "a"
                                   << "b";
}

void TagListFileTest::shouldReadFirstTwoLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, singleLine);
    QFETCH(QString, doubleLine);
    const QString fileName = dir->filePath("tags.txt");
    QVERIFY(writeFile(fileName, bytes));

    QString error;
    const std::optional<TagListLines> lines = readTagListFile(fileName, error);

    QVERIFY(lines.has_value());
    QCOMPARE(lines->singleLine, singleLine);
    QCOMPARE(lines->doubleLine, doubleLine);
}

void TagListFileTest::shouldNotReadFileThatCannotBeOpened_data()
{
    QTest::addColumn<QString>("name"); // in dir, or a path of the system's
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing file") << "missing.txt" << missingFileReason();
    QTest::newRow("a directory") << "folder.txt"
                                 << "not a regular file but a directory";
    QTest::newRow("inside a missing directory") << "missing/tags.txt" << missingFileReason();
    // Sparse: no bigger on disk than it needs to be.
    QTest::newRow("larger than a tag list file needs") << "large.txt"
                                                       << "larger than 16 MB";
#ifdef Q_OS_UNIX
    // Opening a FIFO for reading normally blocks until someone opens it for writing, so a reader
    // that does not look at the file type first would hang the test here.
    QTest::newRow("a FIFO, which would wait for a writer") << "tags.fifo"
                                                           << "not a regular file but a FIFO";
    QTest::newRow("a device that never ends") << "/dev/zero"
                                              << "not a regular file but a device";
#endif
}

void TagListFileTest::shouldNotReadFileThatCannotBeOpened()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    // All fixtures are made for every row, whichever one the row names. Nothing called "missing"
    // or "missing.txt" is created, which is what the missing rows rely on.
    QVERIFY(QDir(dir->path()).mkdir("folder.txt"));
    QFile large(dir->filePath("large.txt"));
    // One byte over the limit, the smallest size that has to be refused.
    QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(maxTagListFileSize + 1));
    large.close();
#ifdef Q_OS_UNIX
    QVERIFY(::mkfifo(QFile::encodeName(dir->filePath("tags.fifo")).constData(), 0600) == 0);
#endif
    // The device row names an absolute path, which is used as it is; relative names are placed in
    // the temporary directory.
    const QString fileName = QDir::isAbsolutePath(name) ? name : dir->filePath(name);

    QString error;
    QVERIFY(!readTagListFile(fileName, error).has_value());
    QCOMPARE(error, reason);
}

void TagListFileTest::shouldTellATagListFileWhenAsked_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason"); // empty: a tag list file

    QTest::newRow("two lines") << QByteArray("br,hr\np,div") << QString();
    QTest::newRow("line ends of Windows") << QByteArray("br\r\np\r\n") << QString();
    QTest::newRow("UTF-16LE with its mark") << QByteArray("\xFF\xFE"
                                                          "b\0r\0\n\0p\0",
                                                          10)
                                            << QString();
    // The control characters come after the second line end, so they must not count against the
    // file.
    QTest::newRow("a third line is never read") << QByteArray("br\np\n\x01\x02") << QString();
    // The split after \x7f keeps the E from being read as a hex digit. The literal spells 12
    // bytes, and the length of 13 takes in its closing zero too.
    QTest::newRow("a program") << QByteArray("\x7f"
                                             "ELF\x02\x01\x01\0\0\n\x03\0",
                                             13)
                               << "it is not a text file";
    QTest::newRow("zero bytes without a mark")
        << QByteArray("br\nb\0p", 7) << "it is not a text file";
    QTest::newRow("control characters") << QByteArray("\x1b[31mbr\np") << "it is not a text file";
    QTest::newRow("empty") << QByteArray("") << "it is empty";
    QTest::newRow("one line") << QByteArray("br,hr")
                              << "it has one line, where a tag list file has two: the single "
                                 "tags, then the double tags";
    // A line end makes a second line exist even with nothing after it. The complaint is therefore
    // about that line's content, while "br,hr" alone is refused for having one line.
    QTest::newRow("one line with its line end")
        << QByteArray("br,hr\n") << "its second line, the double tags, names no tag";
    // Both lines are empty here, and the first one is the one reported.
    QTest::newRow("a line end alone")
        << QByteArray("\n") << "its first line, the single tags, names no tag";
    // Splitting " , ," would give entries, but none of them holds a name, so the line counts as
    // empty.
    QTest::newRow("commas and blanks only")
        << QByteArray("br\n , ,") << "its second line, the double tags, names no tag";
}

// The window's Load takes any text; --tags, tags-file and the editors' tag
// list file only a tag list file.
void TagListFileTest::shouldTellATagListFileWhenAsked()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString fileName = dir->filePath("tags.txt");
    QVERIFY(writeFile(fileName, bytes));

    // Both reads write to this one string, so for an accepted row it has to be empty after the
    // second read.
    QString error;
    const std::optional<TagListLines> anyText = readTagListFile(fileName, error);
    const std::optional<TagListLines> tagLists =
        readTagListFile(fileName, error, TagListContent::TagLists);

    // Each row loads as plain text, even the program bytes and the empty file; only the stricter
    // mode may refuse.
    QVERIFY(anyText.has_value());
    QCOMPARE(tagLists.has_value(), reason.isEmpty());
    QCOMPARE(error, reason);
    // The stricter mode decides about acceptance only and must not change the lines it returns.
    if (tagLists) {
        QCOMPARE(tagLists->singleLine, anyText->singleLine);
        QCOMPARE(tagLists->doubleLine, anyText->doubleLine);
    }
}

void TagListFileTest::shouldWriteTwoLinesWithoutFinalLineEnd_data()
{
    QTest::addColumn<QStringList>("single");
    QTest::addColumn<QStringList>("doubles");
    // Null stands for no file before the write.
    QTest::addColumn<QByteArray>("earlier");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("both lists") << QStringList{"<br>", "<hr>"} << QStringList{"<p>"} << QByteArray()
                                << "<br>,<hr>" + lineEnd + "<p>";
    // An empty list still takes up its line: the line end is written, so the double tags stay on
    // the second line.
    QTest::newRow("empty single list")
        << QStringList{} << QStringList{"<p>"} << QByteArray() << lineEnd + "<p>";
    QTest::newRow("empty double list")
        << QStringList{"<br>"} << QStringList{} << QByteArray() << "<br>" + lineEnd;
    QTest::newRow("both empty") << QStringList{} << QStringList{} << QByteArray() << lineEnd;
    QTest::newRow("repeats and shared tags as they are")
        << QStringList{"<b>", "<b>", "<p>"} << QStringList{"<p>"} << QByteArray()
        << "<b>,<b>,<p>" + lineEnd + "<p>";
    // The earlier content is longer than the new one, so writing over it without truncating would
    // leave its tail behind.
    QTest::newRow("longer earlier file replaced whole")
        << QStringList{"<br>"} << QStringList{"<p>"}
        << utf8("<area>,<base>,<col>\n<div>,<span>\nthird line") << "<br>" + lineEnd + "<p>";
}

void TagListFileTest::shouldWriteTwoLinesWithoutFinalLineEnd()
{
    QFETCH(QStringList, single);
    QFETCH(QStringList, doubles);
    QFETCH(QByteArray, earlier);
    QFETCH(QByteArray, bytes);
    const QString fileName = dir->filePath("tags.txt");
    if (!earlier.isNull())
        QVERIFY(writeFile(fileName, earlier));

    QVERIFY(writeTagListFile(fileName, single, doubles));

    QCOMPARE(readBytes(fileName), bytes);
    // Hidden files are listed as well, so a temporary file left beside the target would fail the
    // check, even one with a leading dot.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"tags.txt"});
}

void TagListFileTest::shouldWriteUtf8WithMarkOnlyWhenLocaleCannotEncode_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QStringList>("single");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ASCII under Latin-1: no mark")
        << utf8("ISO-8859-1") << QStringList{"<br>"} << "<br>" + lineEnd + "<p>";
    // The é is the single byte E9 here; in UTF-8 it would be C3 A9.
    QTest::newRow("Latin-1 letter under Latin-1: Latin-1 bytes")
        << utf8("ISO-8859-1") << QStringList{QString::fromUtf8("<café>")}
        << "<caf\xE9>" + lineEnd + "<p>";
    // One tag that Latin-1 lacks switches the whole file to UTF-8, so the mark stands before <br>.
    QTest::newRow("Japanese under Latin-1: UTF-8 with mark")
        << utf8("ISO-8859-1") << QStringList{"<br>", QString::fromUtf8("<日本>")}
        << "\xEF\xBB\xBF<br>,<\xE6\x97\xA5\xE6\x9C\xAC>" + lineEnd + "<p>";
    QTest::newRow("Japanese under UTF-8: no mark")
        << utf8("UTF-8") << QStringList{QString::fromUtf8("<日本>")}
        << "<\xE6\x97\xA5\xE6\x9C\xAC>" + lineEnd + "<p>";
    QTest::newRow("Cyrillic under KOI8-R: KOI8-R bytes")
        << utf8("KOI8-R") << QStringList{QString::fromUtf8("<д>")} << "<\xC4>" + lineEnd + "<p>";
    QTest::newRow("Greek under KOI8-R: UTF-8 with mark")
        << utf8("KOI8-R") << QStringList{QString::fromUtf8("<λ>")}
        << "\xEF\xBB\xBF<\xCE\xBB>" + lineEnd + "<p>";
}

void TagListFileTest::shouldWriteUtf8WithMarkOnlyWhenLocaleCannotEncode()
{
    QFETCH(QByteArray, locale);
    QFETCH(QStringList, single);
    QFETCH(QByteArray, bytes);
    QTextCodec *codec = QTextCodec::codecForName(locale);
    // Without this check an unknown codec name would pass null on, and the row would quietly run
    // under the system's locale.
    QVERIFY(codec);
    QTextCodec::setCodecForLocale(codec);
    const QString fileName = dir->filePath("tags.txt");

    QVERIFY(writeTagListFile(fileName, single, {"<p>"}));

    QCOMPARE(readBytes(fileName), bytes);
    QString error;
    // Read back while the codec is still set: a file without a mark, such as the one with the byte
    // E9, can only be decoded with the codec that wrote it.
    const std::optional<TagListLines> lines = readTagListFile(fileName, error);
    QVERIFY(lines.has_value());
    QCOMPARE(lines->singleLine, single.join(QLatin1Char(',')));
    QCOMPARE(lines->doubleLine, QString("<p>"));
}

void TagListFileTest::shouldFailAndLeaveEverythingAsItWas_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("path is a directory") << "folder.txt";
    QTest::newRow("path is a directory with a trailing slash") << "folder.txt/";
    QTest::newRow("inside a missing directory") << "missing/tags.txt";
    QTest::newRow("inside a regular file") << "earlier.txt/tags.txt";
    QTest::newRow("empty name") << "";
}

void TagListFileTest::shouldFailAndLeaveEverythingAsItWas()
{
    QFETCH(QString, name);
    QVERIFY(QDir(dir->path()).mkdir("folder.txt"));
    QVERIFY(writeFile(dir->filePath("folder.txt/inside.txt"), "inside"));
    QVERIFY(writeFile(dir->filePath("earlier.txt"), "<br>\n<p>"));
    // Taken after the fixtures and before the write, so a difference can only come from the write.
    const auto before = snapshot(dir->path());
    // Plain joining keeps the trailing slash of "folder.txt/". The empty name is passed as an
    // empty path, since joining it would name the directory itself.
    const QString fileName = name.isEmpty() ? QString() : dir->path() + QLatin1Char('/') + name;

    // These tags differ from those in earlier.txt, so writing them there would show.
    QVERIFY(!writeTagListFile(fileName, {"<hr>"}, {"<div>"}));

    QCOMPARE(snapshot(dir->path()), before);
}

void TagListFileTest::shouldFailWhenWriteRunsOutOfRoom_data()
{
    // Must match what the test writes, as the limits derive from its size. With a line end of one
    // byte that is 9 + 1 + 3 = 13, giving limits of 0, 12 and 13.
    const QByteArray bytes = "<br>,<hr>" + lineEnd + "<p>";
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("written");

    QTest::newRow("no room at all") << 0 << false;
    QTest::newRow("one byte short") << bytes.size() - 1 << false;
    QTest::newRow("exactly enough room") << int(bytes.size()) << true;
}

void TagListFileTest::shouldFailWhenWriteRunsOutOfRoom()
{
#ifdef Q_OS_UNIX
    QFETCH(int, limit);
    QFETCH(bool, written);
    const QString fileName = dir->filePath("tags.txt");
    const QByteArray earlier("<area>\n<div>");
    QVERIFY(writeFile(fileName, earlier));

    bool ok = false;
    {
        // The block confines the limit to the write: the earlier file is written before it and the
        // checks run after it. If the limit were not active, the two failing rows would have room
        // enough and prove nothing.
        FileSizeLimit fileSizeLimit{rlim_t(limit)};
        QVERIFY(fileSizeLimit.active);
        ok = writeTagListFile(fileName, {"<br>", "<hr>"}, {"<p>"});
    }

    QCOMPARE(ok, written);
    // A write that fails halfway has to leave the earlier content whole, not cut short or empty.
    QCOMPARE(readBytes(fileName), written ? "<br>,<hr>" + lineEnd + "<p>" : earlier);
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"tags.txt"});
#else
    QSKIP("needs a file size limit");
#endif
}

// A QCoreApplication is enough, as no widget is used. The moc include below is needed because a
// class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TagListFileTest)
#include "tst_taglistfile.moc"
