#include "benchinputs.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

QString readFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

int utf8SizeOf(const QString &text)
{
    return text.toUtf8().size();
}

QString repeatedTo(const QString &piece, int utf8Bytes)
{
    return piece.repeated(std::max(1, utf8Bytes / utf8SizeOf(piece)));
}

// The same piece opened k times, something in the middle, closed k times.
QString nested(const QString &open, const QString &middle, const QString &close, int utf8Bytes)
{
    const int k = std::max(1, utf8Bytes / int(open.size() + close.size()));
    return open.repeated(k) + middle + close.repeated(k);
}

const QVector<Shape> shapes = {
    {"unclosed-p", [](int n) { return repeatedTo(QStringLiteral("<p>x"), n); }},
    {"deep-div",
     [](int n) { return nested(QStringLiteral("<div>"), QStringLiteral("x"), "</div>", n); }},
    {"stray-closing-p", [](int n) { return repeatedTo(QStringLiteral("</p>"), n); }},
    {"unknown-tags", [](int n) { return repeatedTo(QStringLiteral("<foo>"), n); }},
    {"attributed-tags",
     [](int n) { return repeatedTo(QStringLiteral("<a href=\"x.html\" class=\"y\">t</a> "), n); }},
    {"long-attribute-run",
     [](int n) {
         return QStringLiteral("<div") + repeatedTo(QStringLiteral(" a=\"b\""), n - 12) +
                QStringLiteral(">x</div>");
     }},
    {"long-comment",
     [](int n) {
         return QStringLiteral("<!--") + repeatedTo(QStringLiteral("x-"), n - 7) +
                QStringLiteral("-->");
     }},
    {"many-comments", [](int n) { return repeatedTo(QStringLiteral("<!-- c --> "), n); }},
    {"lt-without-gt", [](int n) { return repeatedTo(QStringLiteral("x < y "), n); }},
    {"lt-runs", [](int n) { return repeatedTo(QStringLiteral("<"), n - 1) + QLatin1Char('>'); }},
    {"unclosed-comment-openers", [](int n) { return repeatedTo(QStringLiteral("<!--"), n); }},
    {"unclosed-instructions", [](int n) { return repeatedTo(QStringLiteral("<?x "), n); }},
    // Tags without a blank and one blank at the very end: a search for the
    // attribute's blank that does not stop at the tag's '>' runs to the end
    // for every tag.
    {"tags-then-one-blank",
     [](int n) { return repeatedTo(QStringLiteral("<b>x</b>"), n - 1) + QLatin1Char(' '); }},
    // One element that is never closed around many closed ones: a search for
    // its closing tag that rescans the rest of the text per child is quadratic.
    {"unclosed-element-many-children",
     [](int n) { return QStringLiteral("<div>") + repeatedTo(QStringLiteral("<b>x</b>"), n - 5); }},
    {"stray-closers-in-deep-nesting",
     [](int n) { return nested(QStringLiteral("<div>"), QString(), QStringLiteral("</p>"), n); }},
    {"outer-close-cascade",
     [](int n) {
         return QStringLiteral("<div>") + repeatedTo(QStringLiteral("<p>"), n - 11) +
                QStringLiteral("</div>");
     }},
    // Tags in neither list, closed at the very end: a search per tag for a
    // closing tag that comes later would be quadratic.
    {"unknown-tags-closed-at-end",
     [](int n) { return repeatedTo(QStringLiteral("<foo>"), n - 6) + QStringLiteral("</foo>"); }},
    {"closed-unknown-tags", [](int n) { return repeatedTo(QStringLiteral("<foo>x</foo>"), n); }},
    {"scripts", [](int n) { return repeatedTo(QStringLiteral("<script>if (a<b) f('<p>');</script>"), n); }},
    // Raw-text elements that are never closed: each search for a closing tag
    // that fails must not run to the end again.
    {"unclosed-scripts", [](int n) { return repeatedTo(QStringLiteral("<script>x"), n); }},
    {"quoted-gt-attributes",
     [](int n) { return repeatedTo(QStringLiteral("<a title=\"x>y\" href='z'>t</a> "), n); }},
    {"quotes-never-closed", [](int n) { return repeatedTo(QStringLiteral("<b title=\"x>y "), n); }},
    {"custom-elements", [](int n) { return repeatedTo(QStringLiteral("<my-el a=1>x</my-el>"), n); }},
    {"mixed-case-pairs",
     [](int n) { return repeatedTo(QStringLiteral("<DIV>x</DIV><Span>y</Span><Em>z</Em>"), n); }},
    {"astral-text",
     [](int n) {
         return repeatedTo(QString::fromUtf8("\xF0\x9F\x98\x80<p>e\xCC\x81 \xC3\xA4</p>"), n);
     }},
};

QStringList qtDocumentationFiles()
{
    QStringList files;
    QDirIterator it(QStringLiteral("/usr/share/qt5/doc"), {QStringLiteral("*.html")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

} // namespace

BenchInput makeBenchInput(const QString &name, QString text)
{
    BenchInput input;
    input.name = name;
    input.utf8Size = utf8SizeOf(text);
    input.text = std::move(text);
    return input;
}

QVector<BenchInput> realPages()
{
    QVector<BenchInput> pages;
    const QString candidates[] = {
        QStringLiteral("/usr/share/doc/nodejs/api/all.html"),
        QStringLiteral("/usr/share/qt5/doc/qtdoc/functions.html"),
        QStringLiteral("/usr/share/qt5/doc/qtwidgets/qwidget.html"),
    };
    for (const QString &fileName : candidates) {
        QString text = readFile(fileName);
        if (!text.isEmpty())
            pages.append(makeBenchInput(QFileInfo(fileName).fileName(), std::move(text)));
    }
    return pages;
}

QString qtDocumentationText(int utf8Bytes)
{
    static const QStringList files = qtDocumentationFiles();
    QString text;
    for (const QString &fileName : files) {
        if (text.size() >= utf8Bytes)
            break;
        text += readFile(fileName);
    }
    if (text.size() < utf8Bytes)
        return QString();
    text.truncate(utf8Bytes);
    return text;
}

const QVector<Shape> &pathologicalShapes()
{
    return shapes;
}

QString faultyPage(int utf8Bytes, int cleanLines)
{
    // the faulty line: <foo> in neither list (its </foo> closes it),
    // </span> closing nothing, <p> not closed before </div>; and a comment
    // to colour
    const QString faulty =
        QStringLiteral("<div class=\"entry\"><p>Some <b>bold</b> and "
                       "<foo>odd</foo> text <!-- note --> </span><br>\n</div>\n");
    const QString clean = QStringLiteral("<div class=\"entry\"><p>Some <b>bold</b> and "
                                         "<i>plain</i> text <!-- note --> <br></p>\n</div>\n");
    return repeatedTo(faulty + clean.repeated(cleanLines), utf8Bytes);
}
