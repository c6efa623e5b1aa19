/*
 * Reads each report format back into text lines, so that one expected list serves them all.
 * textLinesOf picks the reader by the format's name, and every reader walks its own structure and
 * hands path, line, column, severity and message to textLine, which alone decides the shape. Input
 * that cannot be parsed causes a warning and gives few or no lines, so it shows up as a failed
 * comparison.
 */
#include "reportparsing.h"

#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtDebug>

namespace {

QString textLine(const QString &path, int line, int column, const QString &severity,
                 const QString &message)
{
    const QString at =
        column > 0 ? QStringLiteral("%1:%2").arg(line).arg(column) : QString::number(line);
    // All four values go in with one arg call, so a "%2" inside a path or message is not taken for
    // a placeholder.
    return QStringLiteral("%1:%2: %3: %4").arg(path, at, severity, message);
}

QStringList jsonLines(const QByteArray &output)
{
    QStringList lines;
    // Invalid JSON gives a null document, whose object and array are empty, so the loops do not
    // run.
    const QJsonArray files = parseJsonDocument(output).object().value("files").toArray();
    for (const QJsonValue &file : files) {
        const QString path = file.toObject().value("path").toString();
        for (const QJsonValue &value : file.toObject().value("faults").toArray()) {
            const QJsonObject fault = value.toObject();
            lines << textLine(path, fault.value("line").toInt(), fault.value("column").toInt(),
                              fault.value("severity").toString(),
                              fault.value("message").toString());
        }
    }
    return lines;
}

QStringList sarifLines(const QByteArray &output)
{
    QStringList lines;
    // Only the first run is read. With no runs, at(0) gives an undefined value and the result is
    // an empty list.
    const QJsonObject run =
        parseJsonDocument(output).object().value("runs").toArray().at(0).toObject();
    for (const QJsonValue &value : run.value("results").toArray()) {
        const QJsonObject result = value.toObject();
        const QJsonObject location = sarifPhysicalLocation(result);
        const QJsonObject region = location.value("region").toObject();
        lines << textLine(pathOfArtifact(location.value("artifactLocation").toObject()),
                          region.value("startLine").toInt(), region.value("startColumn").toInt(),
                          result.value("level").toString(),
                          result.value("message").toObject().value("text").toString());
    }
    return lines;
}

QStringList checkstyleLines(const QByteArray &output)
{
    QStringList lines;
    QXmlStreamReader reader(output);
    QString path;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        // The path is remembered from the file element for the error elements nested in it, so the
        // order of the document matters.
        if (reader.name() == QLatin1String("file"))
            path = attributes.value("name").toString();
        if (reader.name() == QLatin1String("error"))
            lines << textLine(
                path, attributes.value("line").toInt(), attributes.value("column").toInt(),
                attributes.value("severity").toString(), attributes.value("message").toString());
    }
    // Lines read before the XML broke are still returned.
    if (reader.hasError())
        qWarning() << "not XML:" << reader.errorString() << "at line" << reader.lineNumber();
    return lines;
}

QStringList gitlabLines(const QByteArray &output)
{
    QStringList lines;
    for (const QJsonValue &value : parseJsonDocument(output).array()) {
        const QJsonObject issue = value.toObject();
        const QJsonObject location = issue.value("location").toObject();
        // Severity "minor" stands for a warning, and any other value is read as an error. The 0
        // passed as column leaves the column out of the line.
        const bool minor = issue.value("severity").toString() == QLatin1String("minor");
        lines << textLine(location.value("path").toString(),
                          location.value("lines").toObject().value("begin").toInt(), 0,
                          minor ? "warning" : "error", issue.value("description").toString());
    }
    return lines;
}

// As the GitHub Actions runner reads a workflow command's values back.
QString unescapedCommandValue(QString value)
{
    // "%25" must be replaced last. The escaped text "%250A" then becomes a literal "%0A"; with
    // "%25" first it would go on to become a newline.
    return value.replace("%0D", "\r")
        .replace("%0A", "\n")
        .replace("%3A", ":")
        .replace("%2C", ",")
        .replace("%25", "%");
}

// "::error file=P,line=L,col=C,...::MESSAGE", one command a line.
QStringList githubLines(const QByteArray &output)
{
    // The properties end at the first colon, which works because a colon in a value is escaped as
    // "%3A". The message takes the rest of the line and may hold "::" itself.
    static const QRegularExpression command(QStringLiteral("^::(error|warning) ([^:]*)::(.*)$"));
    QStringList lines;
    for (const QString &line : QString::fromUtf8(output).split('\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = command.match(line);
        if (!match.hasMatch()) {
            qWarning() << "not a workflow command:" << line;
            continue;
        }
        QHash<QString, QString> properties;
        // Splitting comes before unescaping, so an escaped comma or a further '=' stays in the
        // value: "file=a%2Cb=c.html" gives the name "file" and the value "a,b=c.html".
        for (const QString &property : match.captured(2).split(','))
            properties.insert(property.section('=', 0, 0),
                              unescapedCommandValue(property.section('=', 1)));
        lines << textLine(properties.value("file"), properties.value("line").toInt(),
                          properties.value("col").toInt(), match.captured(1),
                          unescapedCommandValue(match.captured(3)));
    }
    return lines;
}

} // namespace

QStringList textLinesOf(const QString &format, const QByteArray &output)
{
    if (format == QLatin1String("json"))
        return jsonLines(output);
    if (format == QLatin1String("sarif"))
        return sarifLines(output);
    if (format == QLatin1String("checkstyle"))
        return checkstyleLines(output);
    if (format == QLatin1String("gitlab"))
        return gitlabLines(output);
    if (format == QLatin1String("github"))
        return githubLines(output);
    // Any other format name, not just that of the text format, is taken as text lines already.
    return QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList withoutColumns(const QStringList &lines)
{
    // "a.html:3:7: error: x" becomes "a.html:3: error: x". Two numbers are needed right before the
    // severity, so a line without a column stays as it is.
    static const QRegularExpression column(QStringLiteral("^(.*:\\d+):\\d+(: (error|warning): )"));
    QStringList stripped;
    for (const QString &line : lines)
        stripped << QString(line).replace(column, QStringLiteral("\\1\\2"));
    return stripped;
}

QJsonObject sarifPhysicalLocation(const QJsonObject &resultOrNotification)
{
    return resultOrNotification.value("locations")
        .toArray()
        .at(0)
        .toObject()
        .value("physicalLocation")
        .toObject();
}

QString pathOfArtifact(const QJsonObject &artifactLocation)
{
    const QString uri = artifactLocation.value("uri").toString();
    // Such a uri is relative and has no scheme, so only its percent escapes are undone:
    // "a%20b.html" gives "a b.html".
    if (artifactLocation.value("uriBaseId").toString() == QLatin1String("%SRCROOT%"))
        return QUrl::fromPercentEncoding(uri.toLatin1());
    // Standard input is given on the command line as "-", so its uri has to be turned back before
    // the general case makes it a path.
    if (uri == QLatin1String("file:///dev/stdin"))
        return QStringLiteral("-");
    // An invalid uri, or one that is not a file: URL, gives an empty path.
    return QUrl(uri, QUrl::StrictMode).toLocalFile();
}

QJsonDocument parseJsonDocument(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        qWarning() << "not JSON:" << error.errorString() << "at" << error.offset;
    return document;
}
