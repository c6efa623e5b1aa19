/*
 * Looks programs up on PATH and words the reason when one is missing; only the exact value "true"
 * of CI counts as a CI run.
 */
#include "externaltool.h"

#include <QStandardPaths>

QString findTool(const QString &program)
{
    return QStandardPaths::findExecutable(program);
}

QString missingToolReason(const QString &program, const QString &package)
{
    if (!findTool(program).isEmpty())
        return QString();
    return QStringLiteral("%1 is not installed (Debian package %2)").arg(program, package);
}

bool runByCi()
{
    return qEnvironmentVariable("CI") == QLatin1String("true");
}
