/*
 * Compares CaseFold with QString's case-insensitive comparison on pairs of strings chosen for the
 * edges of case folding. The table gives two strings and whether they are equal. The test first
 * holds Qt itself to that answer, then the engine in both argument orders, and last the hashes of
 * equal pairs.
 */
#include "casefold.h"

#include <QtTest>

// The engine's case-insensitive equality and hash against Qt's own
// comparison: equal exactly when QString::compare(a, b, Qt::CaseInsensitive)
// is 0, and equal strings hash alike.

namespace {

// Builds a string from raw UTF-16 code units, so that a row can hold a lone surrogate, which
// well-formed UTF-8 cannot express.
QString units(std::initializer_list<char16_t> codeUnits)
{
    QString text;
    for (char16_t unit : codeUnits)
        text += QChar(unit);
    return text;
}

} // namespace

class CaseFoldTest : public QObject
{
    Q_OBJECT

private slots:
    void shouldAgreeWithQtComparison_data();
    void shouldAgreeWithQtComparison();
};

void CaseFoldTest::shouldAgreeWithQtComparison_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("equal");

    QTest::newRow("ASCII letters") << "DiV"
                                   << "dIv" << true;
    // Each pair differs by 0x20 just as letters do: '@' is 0x40 and '`' is 0x60. Folding by
    // setting that bit without a check for letters would call them equal.
    QTest::newRow("ASCII neighbours of the letters") << "@["
                                                     << "`{" << false;
    QTest::newRow("different lengths") << "p"
                                       << "pp" << false;
    QTest::newRow("sharp s and capital sharp s") << "\xC3\x9F"
                                                 << "\xE1\xBA\x9E" << true;
    // Folding maps one character to one, so six characters never equal seven. The literal is split
    // because a hex escape would also swallow the "e".
    QTest::newRow("sharp s and SS") << "stra\xC3\x9F"
                                       "e"
                                    << "STRASSE" << false;
    QTest::newRow("kelvin sign and k") << "\xE2\x84\xAA"
                                       << "K" << true;
    QTest::newRow("long s and s") << "\xC5\xBF"
                                  << "S" << true;
    QTest::newRow("final sigma and capital sigma") << "\xCF\x82"
                                                   << "\xCE\xA3" << true;
    QTest::newRow("dotted capital I and i") << "\xC4\xB0"
                                            << "i" << false;
    QTest::newRow("dotless i and I") << "\xC4\xB1"
                                     << "I" << false;
    QTest::newRow("angstrom sign and a with ring") << "\xE2\x84\xAB"
                                                   << "\xC3\xA5" << true;
    QTest::newRow("title-case digraph") << "\xC7\x85"
                                        << "\xC7\x86" << true;
    QTest::newRow("deseret letters outside the basic plane") << "\xF0\x90\x90\x80"
                                                             << "\xF0\x90\x90\xA8" << true;
    // These are the low halves of the Deseret pair above; without the high half 0xD801 they have
    // no case.
    QTest::newRow("lone low surrogates fold alone") << units({0xDC00}) << units({0xDC28}) << false;
    QTest::newRow("low surrogate after a letter, not a high surrogate")
        << units({u'a', 0xDC00}) << units({u'A', 0xDC28}) << false;
    QTest::newRow("same units after a high surrogate")
        << units({0xD801, 0xDC00, u'x'}) << units({0xD801, 0xDC28, u'X'}) << true;
    QTest::newRow("emoji") << "\xF0\x9F\x98\x80"
                           << "\xF0\x9F\x98\x80" << true;
    QTest::newRow("different emoji") << "\xF0\x9F\x98\x80"
                                     << "\xF0\x9F\x98\x81" << false;
}

void CaseFoldTest::shouldAgreeWithQtComparison()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, equal);
    QCOMPARE(a.compare(b, Qt::CaseInsensitive) == 0, equal);
    QCOMPARE(CaseFold::equalIgnoringCase(a, b), equal);
    QCOMPARE(CaseFold::equalIgnoringCase(b, a), equal);
    // Unequal strings may share a hash, so only equal pairs say anything about it.
    if (equal)
        QCOMPARE(CaseFold::foldedHash(a), CaseFold::foldedHash(b));
}

QTEST_GUILESS_MAIN(CaseFoldTest)
#include "tst_casefold.moc"
