/*
 * Compiles the program's resource script with windres once and checks the result piece by piece:
 * icon group, icon images and version record. QtTest runs initTestCase first, which fills the
 * members resources and version; the tests only read them. Icon tests decode the group's directory
 * with iconGroupEntries and reach an image through the id found there, while version tests walk
 * the node tree parsed from the first version record. Functions ending in _data supply the rows
 * for the test of the same name.
 */
#include "externaltool.h"
#include "resourcefile.h"
#include "versionnode.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

// What a Windows build of the window links: app/brackwise.rc compiled by
// MinGW's windres, read back entry by entry.
class TestWindowsResources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shouldHoldOneIconGroupNamedForQt();
    void shouldHoldIconsOfFiveSizes();
    void shouldHoldIconImageAsUncompressedBitmap_data();
    void shouldHoldIconImageAsUncompressedBitmap();
    void shouldHoldOneVersionRecordInUsEnglish();
    void shouldDescribeApplicationInFixedVersionPart_data();
    void shouldDescribeApplicationInFixedVersionPart();
    void shouldHoldOneStringTableInUsEnglishUnicode();
    void shouldHoldVersionString_data();
    void shouldHoldVersionString();
    void shouldNameStringTableInTranslation();

private:
    // One decoded directory entry of the icon group. iconGroupEntries fills it by position, so the
    // order of the fields matters.
    struct IconEntry
    {
        // In pixels, with a stored 0 already turned into 256; the same holds for the height.
        int width;
        int height;
        int planes;
        int bitCount;
        // Length of the image data in bytes, as the directory states it.
        quint32 size;
        // Number under which the image itself is stored as an RT_ICON resource.
        quint16 id;
    };
    QVector<IconEntry> iconGroupEntries() const;
    const VersionNode &stringTable() const;

    ResourceFile resources;
    VersionNode version;
};

namespace {

const quint16 iconType = 3;       // RT_ICON
const quint16 iconGroupType = 14; // RT_GROUP_ICON
const quint16 versionType = 16;   // RT_VERSION
const quint16 usEnglish = 0x0409;
// initTestCase spells out the same name for its tool check, so change both together.
const char *const windres = "x86_64-w64-mingw32-windres";

// Does not check bounds: the caller must make sure that offset + 4 bytes exist. The offset need
// not be aligned.
quint32 doubleWordAt(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

quint16 wordAt(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

// Returns the compiled file's bytes, or a text starting with "windres failed" that initTestCase
// looks for.
QByteArray compileResources(const QString &outputPath)
{
    const QString program = findTool(QLatin1String(windres));
    QProcess process;
    // The icon's path in the .rc is relative to the .rc's folder.
    process.setWorkingDirectory(QStringLiteral(BRACKWISE_APP_DIR));
    // As the process runs in the script's folder, a relative outputPath would be resolved there
    // and not in the test's own folder.
    process.start(program, {QStringLiteral("--output-format=res"), QStringLiteral("-o"), outputPath,
                            QStringLiteral("brackwise.rc")});
    // waitForFinished is also false when the program never started or took over 60 seconds. The
    // exit code means something only after a normal exit, so that is checked first.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return process.readAllStandardError().prepend("windres failed: ");
    QFile output(outputPath);
    // A file that can't be opened gives no bytes, which ResourceFile::read then reports as "empty
    // file".
    return output.open(QIODevice::ReadOnly) ? output.readAll() : QByteArray();
}

} // namespace

void TestWindowsResources::initTestCase()
{
    BRACKWISE_REQUIRE_TOOL("x86_64-w64-mingw32-windres", "binutils-mingw-w64-x86-64");
    // The folder is deleted when this function returns; by then the compiled bytes are in memory.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray bytes = compileResources(dir.filePath(QStringLiteral("brackwise.res")));
    // Must come before the parsing, or the error text would be read as a resource file and
    // windres's own message lost.
    QVERIFY2(!bytes.startsWith("windres failed"), bytes.constData());
    resources = ResourceFile::read(bytes);
    QVERIFY2(resources.isValid(), qPrintable(resources.errorText()));
    const QVector<Resource> records = resources.ofType(versionType);
    // Guards first() below; that there is exactly one record is left to a test of its own.
    QVERIFY(!records.isEmpty());
    version = VersionNode::read(records.first().data);
    QVERIFY2(version.errorText().isEmpty(), qPrintable(version.errorText()));
}

// Qt's Windows platform layer loads the icon by the name IDI_ICON1; a number
// of the same spelling (#define IDI_ICON1 1) would leave every window without it.
void TestWindowsResources::shouldHoldOneIconGroupNamedForQt()
{
    const QVector<Resource> groups = resources.ofType(iconGroupType);
    QCOMPARE(groups.size(), 1);
    QVERIFY2(!groups.first().name.isNumber, "the icon group has a number, not a name");
    QCOMPARE(groups.first().name.name, QStringLiteral("IDI_ICON1"));
    QCOMPARE(groups.first().language, usEnglish);
}

void TestWindowsResources::shouldHoldIconsOfFiveSizes()
{
    QVector<int> sizes;
    for (const IconEntry &entry : iconGroupEntries())
        sizes.append(entry.width);
    // The order of the entries in the group doesn't matter, but a missing, extra or repeated size
    // does.
    std::sort(sizes.begin(), sizes.end());
    QCOMPARE(sizes, QVector<int>({16, 32, 48, 64, 128}));
    // Counts the stored images as well, so one that the group does not list is noticed.
    QCOMPARE(resources.ofType(iconType).size(), 5);
}

void TestWindowsResources::shouldHoldIconImageAsUncompressedBitmap_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 32, 48, 64, 128})
        QTest::addRow("%d px", size) << size;
}

// Each image is a device-independent bitmap of 32 bits a pixel, colour then
// mask (twice the height), never a PNG stream.
void TestWindowsResources::shouldHoldIconImageAsUncompressedBitmap()
{
    QFETCH(int, size);
    // Kept in a local because begin() and end() must come from the same vector, and each call
    // builds a new one.
    const QVector<IconEntry> entries = iconGroupEntries();
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [size](const IconEntry &e) { return e.width == size; });
    QVERIFY(entry != entries.end());
    QCOMPARE(entry->height, size);
    QCOMPARE(entry->planes, 1);
    QCOMPARE(entry->bitCount, 32);

    // The directory entry holds no pixels; its id leads to the image resource.
    const Resource *image = resources.find(iconType, ResourceId::ofNumber(entry->id));
    QVERIFY(image);
    QCOMPARE(image->language, usEnglish);
    QCOMPARE(quint32(image->data.size()), entry->size);
    const QByteArray &bitmap = image->data;
    QVERIFY2(!bitmap.startsWith("\x89PNG"), "the image is a PNG stream");
    // The header fields read below lie within these 40 bytes, and doubleWordAt and wordAt don't
    // check for themselves.
    QVERIFY(bitmap.size() >= 40);
    QCOMPARE(doubleWordAt(bitmap, 0), 40u); // BITMAPINFOHEADER
    QCOMPARE(int(doubleWordAt(bitmap, 4)), size);
    QCOMPARE(int(doubleWordAt(bitmap, 8)), 2 * size);
    QCOMPARE(wordAt(bitmap, 12), quint16(1));
    QCOMPARE(wordAt(bitmap, 14), quint16(32));
    QCOMPARE(doubleWordAt(bitmap, 16), 0u); // BI_RGB
    // The mask has one bit a pixel, with rows padded to 32 bits: 48 pixels need 2 double words, or
    // 8 bytes. The whole 48-pixel image is then 40 + 9216 + 384 = 9640 bytes.
    const int maskRow = ((size + 31) / 32) * 4;
    QCOMPARE(bitmap.size(), 40 + size * size * 4 + maskRow * size);
}

void TestWindowsResources::shouldHoldOneVersionRecordInUsEnglish()
{
    const QVector<Resource> records = resources.ofType(versionType);
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first().name, ResourceId::ofNumber(1)); // VS_VERSION_INFO
    QCOMPARE(records.first().language, usEnglish);
    QCOMPARE(version.key(), QStringLiteral("VS_VERSION_INFO"));
}

void TestWindowsResources::shouldDescribeApplicationInFixedVersionPart_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<quint32>("expected");
    // Offsets into VS_FIXEDFILEINFO.
    QTest::newRow("signature") << 0 << 0xFEEF04BDu;
    QTest::newRow("structure version 1.0") << 4 << 0x00010000u;
    // Each half of a version packs two numbers, the major one in the high word: 0x00010000 is 1.0.
    // The other two numbers follow in the next double word.
    QTest::newRow("file version 1.0") << 8 << 0x00010000u;
    QTest::newRow("file version .0.0") << 12 << 0u;
    QTest::newRow("product version 1.0") << 16 << 0x00010000u;
    QTest::newRow("product version .0.0") << 20 << 0u;
    QTest::newRow("flags mask VS_FFI_FILEFLAGSMASK") << 24 << 0x3Fu;
    QTest::newRow("no flags") << 28 << 0u;
    QTest::newRow("operating system VOS__WINDOWS32") << 32 << 0x4u;
    QTest::newRow("file type VFT_APP") << 36 << 0x1u;
    QTest::newRow("no subtype") << 40 << 0u;
    QTest::newRow("no date, high part") << 44 << 0u;
    QTest::newRow("no date, low part") << 48 << 0u;
}

void TestWindowsResources::shouldDescribeApplicationInFixedVersionPart()
{
    QFETCH(int, offset);
    QFETCH(quint32, expected);
    const QByteArray fixed = version.value();
    // Thirteen double words, the last at offset 48. Checking the size first keeps each row's read
    // inside the value.
    QCOMPARE(fixed.size(), 52);
    QCOMPARE(doubleWordAt(fixed, offset), expected);
}

void TestWindowsResources::shouldHoldOneStringTableInUsEnglishUnicode()
{
    const VersionNode *strings = version.child(QStringLiteral("StringFileInfo"));
    QVERIFY(strings);
    QCOMPARE(strings->children().size(), 1);
    // The key is the language and code page in hexadecimal: 0409 is US English, 04b0 is 1200,
    // Unicode.
    QCOMPARE(strings->children().first().key(), QStringLiteral("040904b0"));
}

void TestWindowsResources::shouldHoldVersionString_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("FileVersion") << "FileVersion"
                                 << "1.0.0.0";
    QTest::newRow("ProductVersion") << "ProductVersion"
                                    << "1.0.0.0";
    QTest::newRow("ProductName") << "ProductName"
                                 << "Brackwise";
    QTest::newRow("OriginalFilename") << "OriginalFilename"
                                      << "Brackwise.exe";
    // The key doubles as the row's name, so a failure shows which string is concerned.
    for (const char *empty : {"Comments", "CompanyName", "FileDescription", "InternalName",
                              "LegalCopyright", "LegalTrademarks"})
        QTest::newRow(empty) << empty << "";
}

void TestWindowsResources::shouldHoldVersionString()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const VersionNode *string = stringTable().child(key);
    QVERIFY2(string, qPrintable(key + QStringLiteral(" is missing")));
    // textValue decodes the bytes whatever the value's type, so the type needs its own check.
    QVERIFY(string->isText());
    QCOMPARE(string->textValue(), expected);
}

// One language and code page pair: US English, Unicode (1200).
void TestWindowsResources::shouldNameStringTableInTranslation()
{
    const VersionNode *variables = version.child(QStringLiteral("VarFileInfo"));
    QVERIFY(variables);
    const VersionNode *translation = variables->child(QStringLiteral("Translation"));
    QVERIFY(translation);
    QVERIFY(!translation->isText());
    // Two little-endian words, 0x0409 and 0x04B0, the same pair that the string table's key spells
    // out.
    QCOMPARE(translation->value(), QByteArray("\x09\x04\xb0\x04", 4));
}

QVector<TestWindowsResources::IconEntry> TestWindowsResources::iconGroupEntries() const
{
    // GRPICONDIR: reserved, type 1, count; then 14-byte GRPICONDIRENTRYs.
    QVector<IconEntry> entries;
    const QVector<Resource> groups = resources.ofType(iconGroupType);
    if (groups.isEmpty())
        return entries;
    const QByteArray group = groups.first().data;
    // The header takes 6 bytes; without it the type and count can't be read.
    if (group.size() < 6 || wordAt(group, 2) != 1)
        return entries;
    const int count = wordAt(group, 4);
    // Stops at the last entry that fits whole, even if the count promises more: five entries need
    // 6 + 5 * 14 = 76 bytes.
    for (int i = 0; i < count && 6 + (i + 1) * 14 <= group.size(); ++i) {
        const int at = 6 + i * 14;
        // Through quint8, since a plain char may be signed and would turn the width 128 into -128.
        const auto byte = [&](int offset) { return int(quint8(group.at(at + offset))); };
        // One byte can't hold 256, so the format stores that size as 0.
        entries.append({byte(0) ? byte(0) : 256, byte(1) ? byte(1) : 256, wordAt(group, at + 4),
                        wordAt(group, at + 6), doubleWordAt(group, at + 8),
                        wordAt(group, at + 12)});
    }
    return entries;
}

const VersionNode &TestWindowsResources::stringTable() const
{
    // Stands in when there is no string table: a look-up in it finds no key, and the test reports
    // the string as missing. Static, so that the reference outlives the call.
    static const VersionNode none;
    const VersionNode *strings = version.child(QStringLiteral("StringFileInfo"));
    if (!strings || strings->children().isEmpty())
        return none;
    return strings->children().first();
}

QTEST_GUILESS_MAIN(TestWindowsResources)
#include "tst_windowsresources.moc"
