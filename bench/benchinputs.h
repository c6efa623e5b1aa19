#pragma once

#include <QString>
#include <QVector>

// Inputs shared by the benchmarks: real pages found on this machine and
// generated shapes that stress one part of the check each.

struct BenchInput
{
    QString name;
    QString text;
    qint64 utf8Size = 0; // bytes of the text as UTF-8, the unit of the MB/s figures
};

BenchInput makeBenchInput(const QString &name, QString text);

// Large HTML pages installed on this machine (documentation trees); empty
// when none are installed.
QVector<BenchInput> realPages();

// The concatenated Qt documentation pages, cut to about the given size;
// empty when the pages are not installed.
QString qtDocumentationText(int utf8Bytes);

// One generated shape: a name and a piece that is repeated, or a text built
// to the size asked for.
struct Shape
{
    const char *name;
    QString (*build)(int utf8Bytes);
};

const QVector<Shape> &pathologicalShapes();

// A page of about the given size made of a line with three faults (an
// unknown tag, a stray closing tag, an unclosed element) followed by
// cleanLines lines without a fault, repeated; every line has a comment.
QString faultyPage(int utf8Bytes, int cleanLines = 0);
