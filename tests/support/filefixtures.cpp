/*
 * Writes single files and whole trees of them for tests; makeTree stops at the first file that
 * fails.
 */
#include "filefixtures.h"

#include <QDir>
#include <QFileInfo>

bool writeFile(const QString &fileName, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QString makeTree(const QTemporaryDir &dir, const QMap<QString, QByteArray> &files)
{
    // Counts across the whole test program, so rows sharing one dir get tree1, tree2 and so on.
    static int count = 0;
    const QString tree = dir.filePath(QStringLiteral("tree%1").arg(++count));
    QDir().mkpath(tree);
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (!writeFile(tree + "/" + it.key(), it.value()))
            return QString();
    }
    return tree;
}
