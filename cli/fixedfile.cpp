/*
 * Replaces a page with its fixed bytes once a chain of checks has passed; a refusal leaves the
 * page as it was. The new bytes are written in full before the page is compared with what was
 * read, and the commit follows at once, which keeps the time in which another program's change
 * could be overwritten short.
 */
#include "fixedfile.h"

#include "localpath.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("brackwise-check", text);
}

// The file's own write bits; WriteUser tells what this process may do, and
// root may write every file.
const QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;

// Whether the file holds exactly the bytes read from it.
bool holdsStill(const QString &fileName, const QByteArray &read, QString &error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    // The sizes are compared first, so a page that grew or shrank is refused without reading it.
    if (file.size() != read.size() || file.readAll() != read) {
        error = tr("it changed since it was read");
        return false;
    }
    return true;
}

} // namespace

bool writeFixedFile(const QString &fileName, const QByteArray &read, const QByteArray &fixed,
                    QString &error)
{
    const QFileInfo info(fileName);
    if (!info.isFile()) {
        error = tr("it is no regular file");
        return false;
    }
    // One write bit of the three is enough: mode 0444 is refused here, 0464 goes on and may still
    // fail to open.
    if (!(info.permissions() & anyWrite)) {
        error = tr("it is read-only");
        return false;
    }
    if (QFile::encodeName(fileName) != localFromPath(fileName)) {
        error = tr("its name is not in the system's encoding");
        return false;
    }
    QSaveFile file(fileName);
    // A short write counts as a failure too, so a cut-off page never gets as far as the commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(fixed) != fixed.size()) {
        error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!holdsStill(fileName, read, error)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}
