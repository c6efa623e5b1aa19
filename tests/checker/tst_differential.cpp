/*
 * Generates texts, tag lists and options from seeded random numbers and runs each case through
 * both MarkupChecker and referenceCheck(), whose results must be equal. A row of the table picks a
 * pool of names and fragments, the kind of lists and the seed; Generator then draws from one
 * random source for the whole row. One test checks UTF-16 strings, the other damages the UTF-8
 * form and chooses between the byte path and the decoding path. On a difference the input is
 * printed in escaped form before the test fails.
 */
#include "builtintags.h"
#include "markupchecker.h"
#include "pointcheck.h"
#include "referencechecker.h"
#include "resultlines.h"
#include "utf8.h"

#include <QRandomGenerator>
#include <QtTest>

// The engine against the literal check on generated texts: both must give the
// same faults and spans, in the same order, for every text; on UTF-16 text,
// and on the UTF-8 bytes of the text, checked where they lie when they are
// well-formed, with offsets in UTF-16 code units of the decoded text.

namespace {

// The raw material of one kind of text. Tags and random lists both draw from the same names, so
// that they often match each other.
struct Pool
{
    QStringList names;     // tag names, written in their list form
    QStringList fragments; // text between and around the tags
};

// Names whose case variants Qt compares equal, and some it does not.
const Pool htmlPool = {
    {"p", "div", "b", "a", "li", "ul", "br", "img", "!DOCTYPE", "span", "foo", "script", "style",
     "svg", "math", "path", "my-el", "x-", "td"},
    {"text",       " ",       "\t",   "\n",       "1 < 2",       "a > b",
     "<",          ">",       "<!--", "-->",      "<!-->",       "<!--->",
     "<?",         "?>",      "<?>",  "<?xml?>",  "<!-- c -->",  "<? i ?>",
     "</",         "<>",      "</>",  "=\"x y\"", " href=\"x\"", "\xF0\x9F\x98\x80",
     "e\xCC\x81",  "\"",      "'",    "=",        "a<b && c>d",  "\"x>y\"",
     "</SCRIPT >", "</style", "\f",   "\r\n"}};

// HTML's vocabulary, so that the tree construction's rules meet each other:
// implied end tags, scopes, tables, lists, forms, the head and the body.
const Pool documentPool = {
    {"html",      "head", "body",   "title",   "meta",       "p",        "div",      "span",
     "a",         "b",    "i",      "nobr",    "ul",         "ol",       "li",       "dl",
     "dt",        "dd",   "table",  "caption", "colgroup",   "col",      "thead",    "tbody",
     "tr",        "td",   "th",     "form",    "input",      "select",   "option",   "optgroup",
     "button",    "h1",   "h2",     "section", "blockquote", "pre",      "hr",       "br",
     "ruby",      "rt",   "rp",     "rtc",     "template",   "noscript", "textarea", "xmp",
     "plaintext", "svg",  "script", "object",  "marquee",    "frameset", "my-el",    "foo",
     "font",      "tt",   "style",  "img"},
    {"text",
     " ",
     "\n",
     "1 < 2",
     "a <= b",
     "<3",
     "</>",
     "</ x>",
     "<<",
     "&lt;",
     "<!-- c -->",
     "<!DOCTYPE html>",
     "<?xml version=\"1.0\"?>",
     "=\"x\"",
     " a='<b>'",
     "\"x>y\"",
     "'",
     "<",
     "</",
     "\f",
     "x"}};

// Holds several spellings that fold together, such as k and the kelvin sign, so a tag and a list
// entry can match by folding alone. The first literal is split so that its "e" is not read as part
// of the hex escape.
const Pool foldingPool = {{"Stra\xC3\x9F"
                           "e",
                           "STRASSE", "\xE1\xBA\x9E", "\xC3\x9F", "k", "\xE2\x84\xAA", "s",
                           "\xC5\xBF", "\xCE\xA3", "\xCF\x82", "\xCF\x83", "\xC4\xB0", "i",
                           "\xC4\xB1", "\xF0\x90\x90\x80", "\xF0\x90\x90\xA8", "\xC3\x85",
                           "\xE2\x84\xAB"},
                          {"x", " ", "<", ">", "\xF0\x9F\x98\x80", "\xF0\x90\x90\x80"}};

// Names that a tag scanner may cut short or not see as names at all: with a blank, a '>' or a '/'
// inside, or empty, which makes the list entry "<>".
const Pool oddPool = {{"a b", "x>y", "<", "/", "//", "", "-", "!--", "?", "a\tb",
                       "\xF0\x9F\x98\x80", "a<b", "Q\xCC\x81"},
                      {"<", ">", " ", "/", "<!--", "-->", "<?", "?>", "\t", "z"}};

// Template constructs of every language, whole and in pieces, with names of
// Vue components.
const Pool templatePool = {
    {"p", "div", "li", "br", "script", "Comp", "MyButton", "Input", "template", "component",
     "my-el", "x{{y}}", "a{%b%}"},
    {"{{",           "}}",          "{%",          "%}",          "{% raw %}",   "{% endraw %}",
     "{%- verbatim -%}", "{%endverbatim%}", "{% comment %}", "{% endcomment %}", "{#", "#}",
     "{{{",          "}}}",         "{{!--",       "--}}",        "{{! x }}",    "{{{{raw}}}}",
     "{{{{/raw}}}}", "{{/*",        "*/}}",        "{{- /*",      "*/ -}}",      "*/",
     "<%",           "%>",          "<%%",         "<%= x %>",    "<%# <b> %>",  "{{ a < b }}",
     "{% if a > b %}", "{% endif %}", "{{#each x}}", "{{/each}}",  "{{else}}",    "\n<template>",
     "{{ if .X }}",  "{{- end -}}", "{{- range . }}", "{{ else }}", "{% for x in y %}",
     "{% endfor %}", "{% block b %}", "{% block t 'x' %}", "{% endblock %}", "{% set x %}",
     "{% set y = 1 %}", "{% endset %}", "{% trans %}", "{% trans 'x' %}", "{% endtrans %}",
     "{{^x}}",       "{{/x}}",      "{{^}}",       "{{~#if a~}}", "{{/if}}",    "{%- elif b %}",
     "\n<TEMPLATE lang=\"x\">", "</template>", "<template v-if=\"x\">", " />", "/>",
     " :f=\"a => b\" />", "<!--",  "-->",         "<?",          "?>",          "\n",
     " ",            "{",           "}",           "%",           "<",           ">"}};

// Changes the case of each code unit on its own, so "div" may become "dIV". One unit maps to one
// unit, hence the length stays the same.
QString randomCase(const QString &name, QRandomGenerator &random)
{
    QString result = name;
    for (QChar &c : result) {
        // 0 leaves the unit as the pool has it, so mixed-case names such as "MyButton" partly
        // survive.
        const int choice = random.bounded(3);
        if (choice == 1)
            c = c.toUpper();
        else if (choice == 2)
            c = c.toLower();
    }
    return result;
}

// The list must not be empty, since the index is drawn below its size.
QString pick(const QStringList &list, QRandomGenerator &random)
{
    return list.at(random.bounded(list.size()));
}

// Writes one tag from a name and whatever may follow a name: nothing, attributes, quotes that hide
// a '>', a quote that never closes, or a template construct. The tag need not be well-formed.
QString randomTag(const Pool &pool, QRandomGenerator &random)
{
    // The empty string stands here three times among 24 entries, so one tag in eight has nothing
    // after its name.
    static const QStringList afterName = {"",
                                          "",
                                          "",
                                          " ",
                                          " class=\"a b\"",
                                          "\tid=x",
                                          "\n",
                                          " />",
                                          "/",
                                          " href=\"a>b\"",
                                          "<",
                                          "\n  class=\"a\"\r\n  id='b'",
                                          "/ ",
                                          " onclick=\"return a>b\"",
                                          " title = 'x>y' alt=\"1>2\"",
                                          " a=\"never>",
                                          " a='x<y>z'",
                                          " a=b=\"c>d\"",
                                          "\f\"x>y\"",
                                          " a=\"<!-- > -->\"",
                                          "{% if x %} class=\"a\"{% endif %}",
                                          "{{ attrs }}",
                                          " a=\"{{ b }}\" />",
                                          "<%= c %>"};
    QString tag = QStringLiteral("<");
    // One tag in three is a closing tag, and it too can get attributes.
    if (random.bounded(3) == 0)
        tag += QLatin1Char('/');
    tag += randomCase(pick(pool.names, random), random);
    tag += pick(afterName, random);
    // One tag in ten gets no '>' of its own, so that it runs into the next piece of the text.
    if (random.bounded(10) != 0)
        tag += QLatin1Char('>');
    return tag;
}

QString randomText(const Pool &pool, QRandomGenerator &random)
{
    QString text;
    // The upper bound is exclusive: 1 to 23 parts.
    const int parts = random.bounded(1, 24);
    // Now and then a lone surrogate, which folds on its own.
    static const QChar loneSurrogates[] = {QChar(0xD801), QChar(0xDC00), QChar(0xDC28)};
    for (int i = 0; i < parts; ++i) {
        // About one part in three is a fragment, the others are tags.
        text += random.bounded(3) == 0 ? pick(pool.fragments, random) : randomTag(pool, random);
        // The place may be anywhere from the start to the very end, hence size + 1; the surrogate
        // can land inside a tag name or between the halves of a pair.
        if (random.bounded(20) == 0)
            text.insert(random.bounded(text.size() + 1), loneSurrogates[random.bounded(3)]);
    }
    return text;
}

// Draws a tag list from the pool's names, each in a case of its own. Names may repeat, and because
// the single and double lists are drawn separately, one name may stand in both.
QStringList randomList(const Pool &pool, QRandomGenerator &random)
{
    QStringList list;
    // The bound is exclusive, so a pool of 19 names gives 1 to 18 entries.
    const int count = random.bounded(1, pool.names.size());
    for (int i = 0; i < count; ++i) {
        // One entry in eight is written as a closing tag, a form the built-in style lists do not
        // use.
        const QString prefix = random.bounded(8) == 0 ? QStringLiteral("</") : QStringLiteral("<");
        list += prefix + randomCase(pick(pool.names, random), random) + QLatin1Char('>');
    }
    // One list in six ends with a fragment, which may be no tag at all, such as "text" or "-->".
    if (random.bounded(6) == 0)
        list += pick(pool.fragments, random);
    return list;
}

QString escaped(const QString &text)
{
    QString shown;
    for (QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            shown += c;
        else
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return shown;
}

// Bytes put into the UTF-8 of a text: characters of two, three and four
// bytes, line ends, NUL, and sequences Qt's decoder replaces by U+FFFD (cut
// short, stray continuation, overlong, surrogate, above U+10FFFF, bytes that
// never occur).
const QByteArray byteOddities[] = {
    "\xC3\xA4",
    "\xE2\x82\xAC",
    "\xF0\x9F\x98\x80",
    "\xF4\x8F\xBF\xBF",
    "\xEF\xBB\xBF",
    "\r\n",
    "\r",
    "\n",
    QByteArray(1, '\0'),
    "\xC3",
    "\xE2\x82",
    "\xF0\x9F\x98",
    "\x80",
    "\xBF",
    "\xC0\xAF",
    "\xE0\x80\xAF",
    "\xED\xA0\x80",
    "\xF4\x90\x80\x80",
    "\xF8\x88\x80\x80\x80",
    "\xFF",
};

// What a file may start with: the UTF-8, UTF-16 and UTF-32 byte-order marks.
const QByteArray byteOrderMarks[] = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF",
                                     QByteArray("\xFF\xFE\0\0", 4), QByteArray("\0\0\xFE\xFF", 4)};

// Encodes the text and then disturbs it at the level of bytes. An insertion may fall inside a
// character of several bytes, so even a well-formed oddity can make the result malformed.
QByteArray randomBytes(const QString &text, QRandomGenerator &random)
{
    QByteArray bytes = text.toUtf8();
    // 0 to 3 insertions; one text in four gets none, which keeps the byte path in use.
    const int insertions = random.bounded(4);
    for (int i = 0; i < insertions; ++i) {
        const QByteArray &oddity = byteOddities[random.bounded(int(std::size(byteOddities)))];
        bytes.insert(random.bounded(bytes.size() + 1), oddity);
    }
    // The mark is put in front after the insertions, so that nothing can land before it.
    if (random.bounded(12) == 0)
        bytes.prepend(byteOrderMarks[random.bounded(int(std::size(byteOrderMarks)))]);
    return bytes;
}

// One row of the tables: a pool of names and fragments, fixed or random
// lists, and a seed.
struct Generator
{
    // Must refer to the pool constant itself, not to a copy: the methods below recognise the
    // document and template pools by address.
    const Pool &pool;
    bool randomLists;
    // The one source for lists, options and text. Each draw moves it on, so an added or reordered
    // draw changes all later cases of the row.
    QRandomGenerator random;

    QStringList singleTags()
    {
        static const QStringList fixed = {"<br>", "<img>", "<!DOCTYPE>", "<hr>"};
        // The document pool's vocabulary goes far beyond the fixed list, so without random lists
        // it is checked against the built-in ones.
        if (&pool == &documentPool && !randomLists)
            return builtinSingleTags();
        // The fixed list draws no random numbers.
        return randomLists ? randomList(pool, random) : fixed;
    }
    QStringList doubleTags()
    {
        static const QStringList fixed = {"<p>",    "<div>",    "<b>",     "<a>",   "<li>", "<ul>",
                                          "<span>", "<script>", "<style>", "<svg>", "<td>"};
        if (&pool == &documentPool && !randomLists)
            return builtinDoubleTags();
        return randomLists ? randomList(pool, random) : fixed;
    }
    // Draws the options of one case: end tags may be omitted in one of three, XML rules hold in
    // one of eight.
    MarkupCheckOptions options()
    {
        MarkupCheckOptions options;
        options.allowOmittedEndTags = random.bounded(3) == 0;
        const QStringList languages = templateLanguageNames();
        // The template pool gets a language each time; with other pools it is one case in four, so
        // that ordinary markup also meets the template scanner. The name comes from
        // templateLanguageNames(), and templateLanguageFromName() must know it, since its result
        // is dereferenced at once.
        if (&pool == &templatePool || random.bounded(4) == 0)
            options.templateLanguage =
                *templateLanguageFromName(languages.at(random.bounded(languages.size())));
        options.xml = random.bounded(8) == 0;
        return options;
    }
};

// Sets up the generator from the current row. It reads the row with QFETCH, so it works only while
// a data-driven test runs. The offset is added to the seed, which gives the two tests different
// texts from the same table.
Generator generatorOfRow(quint32 seedOffset)
{
    QFETCH(int, poolIndex);
    QFETCH(bool, randomLists);
    QFETCH(quint32, seed);
    // The order is fixed by the poolIndex column: 0 is the html pool, 4 the document pool. A new
    // pool belongs at the end, or the rows change their meaning.
    const Pool *pools[] = {&htmlPool, &foldingPool, &oddPool, &templatePool, &documentPool};
    return {*pools[poolIndex], randomLists, QRandomGenerator(seed + seedOffset)};
}

// The text, and when the row asks for it, plain text after it, so that every
// tag has a vector's width of units after its name.
QString withRoom(const QString &text)
{
    QFETCH(bool, roomAfter);
    // 40 times two units adds 80 units of plain text.
    return roomAfter ? text + QStringLiteral(" z").repeated(40) : text;
}

// Faults first, then spans, one line each. Line ends within a tag are escaped before the join, so
// a line of the output is one fault or one span.
QByteArray describe(const CheckResult &result)
{
    QStringList lines = faultLines(result) + spanLines(result);
    for (QString &line : lines)
        line = escaped(line);
    return lines.join(QLatin1Char('\n')).toUtf8();
}

} // namespace

// Qt Test fills each test from the slot of the same name with _data at its end.
class DifferentialTest : public QObject
{
    Q_OBJECT

private slots:
    void shouldAgreeWithLiteralCheck_data();
    void shouldAgreeWithLiteralCheck();
    void shouldAgreeWithLiteralCheckOnUtf8Bytes_data();
    void shouldAgreeWithLiteralCheckOnUtf8Bytes();
};

// Twelve rows of 15000 texts each. The values after a row's name must follow the order of the
// columns: pool, random lists, seed, count, room.
void DifferentialTest::shouldAgreeWithLiteralCheck_data()
{
    QTest::addColumn<int>("poolIndex");
    QTest::addColumn<bool>("randomLists");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("roomAfter"); // text after the fragments: vector-wide reads fit

    QTest::newRow("html fragments, built-in style lists")
        << 0 << false << 20261221u << 15000 << false;
    QTest::newRow("html fragments, random lists") << 0 << true << 4u << 15000 << false;
    QTest::newRow("case folding beyond ASCII") << 1 << true << 77u << 15000 << false;
    QTest::newRow("lists with odd characters") << 2 << true << 1234u << 15000 << false;
    QTest::newRow("html fragments with room after them") << 0 << false << 8u << 15000 << true;
    QTest::newRow("odd fragments with room after them") << 2 << true << 16u << 15000 << true;
    QTest::newRow("template constructs") << 3 << false << 26u << 15000 << false;
    QTest::newRow("template constructs, random lists") << 3 << true << 27u << 15000 << false;
    QTest::newRow("template constructs with room after them") << 3 << false << 28u << 15000
                                                               << true;
    QTest::newRow("html's vocabulary, built-in lists") << 4 << false << 27u << 15000 << false;
    QTest::newRow("html's vocabulary, random lists") << 4 << true << 31u << 15000 << false;
    QTest::newRow("html's vocabulary with room after it") << 4 << false << 42u << 15000 << true;
}

void DifferentialTest::shouldAgreeWithLiteralCheck()
{
    QFETCH(int, count);
    Generator generator = generatorOfRow(0);
    for (int i = 0; i < count; ++i) {
        // Lists, options and text are drawn in separate statements, which fixes their order and so
        // the case that a seed stands for.
        const QStringList single = generator.singleTags();
        const QStringList doubles = generator.doubleTags();
        const MarkupCheckOptions options = generator.options();
        const QString text = withRoom(randomText(generator.pool, generator.random));
        const CheckResult expected = referenceCheck(text, single, doubles, options);
        // The lists and options differ from text to text, so each one gets a checker of its own.
        const CheckResult actual = MarkupChecker(single, doubles, options).check(text);
        // The results are compared as values; the costly description is made only once they
        // differ.
        if (actual.faults != expected.faults || actual.spans() != expected.spans()) {
            qWarning("text: %s\nsingle: %s\ndouble: %s\nomitted end tags allowed: %d, xml: %d\n"
                     "template language: %s",
                     qPrintable(escaped(text)), qPrintable(escaped(single.join(','))),
                     qPrintable(escaped(doubles.join(','))), int(options.allowOmittedEndTags),
                     int(options.xml), qPrintable(templateLanguageName(options.templateLanguage)));
            // Fails with both descriptions and leaves the test, so the first differing text ends
            // the row.
            QCOMPARE(describe(actual), describe(expected));
        }
    }
}

void DifferentialTest::shouldAgreeWithLiteralCheckOnUtf8Bytes_data()
{
    // The same rows serve both tests; the seed offset of 1 keeps the texts apart.
    shouldAgreeWithLiteralCheck_data();
}

// Well-formed UTF-8 without a byte-order mark takes the byte path; anything
// else takes the decoding path, and both must agree with the literal check of
// Qt's decoding, U+FFFD replacements included. The byte path's lines,
// columns and code point offsets must be those of the decoded text.
void DifferentialTest::shouldAgreeWithLiteralCheckOnUtf8Bytes()
{
    QFETCH(int, count);
    Generator generator = generatorOfRow(1);
    int bytePaths = 0;
    for (int i = 0; i < count; ++i) {
        const QStringList single = generator.singleTags();
        const QStringList doubles = generator.doubleTags();
        const MarkupCheckOptions options = generator.options();
        // The room is added before the bytes are disturbed, so an oddity can fall into the padding
        // as well.
        const QByteArray bytes =
            randomBytes(withRoom(randomText(generator.pool, generator.random)), generator.random);
        const QString decoded = QString::fromUtf8(bytes.constData(), bytes.size());
        const bool byteOrderMark = Utf8::startsWithByteOrderMark(bytes.constData(), bytes.size());
        const bool valid = Utf8::isValid(bytes.constData(), bytes.size());
        // Checks the validator against Qt. Decoding and encoding again gives back the same bytes
        // only if they were well-formed: a lone 0xC3 becomes U+FFFD and returns as three bytes.
        // Texts with a byte-order mark are left out, since decoding drops a UTF-8 mark and the
        // round trip would differ even for valid bytes.
        if (!byteOrderMark)
            QCOMPARE(valid, decoded.toUtf8() == bytes);
        const MarkupChecker checker(single, doubles, options);
        const bool bytePath = valid && !byteOrderMark;
        // The points are asked for because the byte path has to supply the line, column and code
        // point offset of each fault, which are checked below.
        const CheckResult actual = bytePath ? checker.checkUtf8(bytes.constData(), bytes.size(),
                                                                MarkupChecker::Points::Listed)
                                            : checker.check(decoded);
        // The literal check sees the decoded text on both paths, so the byte path must report
        // offsets in UTF-16 units, not in bytes.
        const CheckResult expected = referenceCheck(decoded, single, doubles, options);
        bytePaths += bytePath;
        // The bytes are printed percent-encoded, since malformed ones could not be shown as text.
        if (actual.faults != expected.faults || actual.spans() != expected.spans()) {
            qWarning("bytes: %s\nsingle: %s\ndouble: %s\nomitted end tags allowed: %d, xml: %d",
                     bytes.toPercentEncoding().constData(), qPrintable(escaped(single.join(','))),
                     qPrintable(escaped(doubles.join(','))), int(options.allowOmittedEndTags),
                     int(options.xml));
            QCOMPARE(describe(actual), describe(expected));
        }
        // Only the byte path was asked to list points; a null result means that no fault has a
        // wrong one.
        if (bytePath)
            QCOMPARE(wrongFaultPoint(decoded, actual), nullptr);
    }
    // Both paths are taken often.
    QVERIFY(bytePaths > count / 3);
    // With a count of 15000, the byte path must take more than 5000 and fewer than 13500 texts. A
    // generator that made nearly all bytes valid, or nearly all malformed, would leave one path
    // almost untested and fails here.
    QVERIFY(bytePaths < count - count / 10);
}

QTEST_GUILESS_MAIN(DifferentialTest)
#include "tst_differential.moc"
