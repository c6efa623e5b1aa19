/*
 * Maps an output format to its shared writer and holds the helpers that cut entries into pieces.
 * The writers have static lifetime, so a reference from reportFormat needs no owner. Line reports
 * run fileEntry again on slices of the faults, whereas formats with a JsonWriter keep that writer
 * and empty it at intervals.
 */
#include "reportformat.h"

#include "checkstylereport.h"
#include "githubreport.h"
#include "gitlabreport.h"
#include "jsonreport.h"
#include "sarifreport.h"
#include "textreport.h"

namespace {

const TextReport textReport;
const TextReport colouredTextReport(true);
const JsonReport jsonReport;
const SarifReport sarifReport;
const CheckstyleReport checkstyleReport;
const GitlabReport gitlabReport;
const GithubReport githubReport;

struct FormatWriter
{
    OutputFormat format;
    const ReportFormat *writer;
};

// Text stands here with its plain writer; the coloured one is picked before this table is
// searched.
const FormatWriter formatWriters[] = {
    {OutputFormat::Text, &textReport},     {OutputFormat::Json, &jsonReport},
    {OutputFormat::Sarif, &sarifReport},   {OutputFormat::Checkstyle, &checkstyleReport},
    {OutputFormat::Gitlab, &gitlabReport}, {OutputFormat::Github, &githubReport},
};

} // namespace

QByteArray joinedPieces(const std::function<void(const EntrySink &)> &write)
{
    QByteArray joined;
    // The local is captured by reference, so write must make its last call to the sink before it
    // returns.
    write([&joined](QByteArray &&piece) { joined += piece; });
    return joined;
}

void LineReport::writeFileEntry(const QString &path, const QVector<Fault> &faults,
                                const FaultPositions &positions, const FaultDetails &details,
                                const EntrySink &sink) const
{
    // 5000 faults make slices of 4096 and 904, as mid() stops at the end; without faults the sink
    // is not called.
    for (int first = 0; first < faults.size(); first += faultsPerEntryPiece)
        sink(fileEntry(path, faults.mid(first, faultsPerEntryPiece), positions, details));
}

void handOverPiece(JsonWriter &json, int written, const EntrySink &sink)
{
    if (written % faultsPerEntryPiece == 0)
        sink(json.take());
}

void handOverRest(JsonWriter &json, const EntrySink &sink)
{
    // A format that writes no ending has nothing left when its last fault completed a piece.
    QByteArray rest = json.take();
    if (!rest.isEmpty())
        sink(std::move(rest));
}

const ReportFormat &reportFormat(OutputFormat format, bool coloured)
{
    if (format == OutputFormat::Text && coloured)
        return colouredTextReport;
    for (const FormatWriter &entry : formatWriters) {
        if (entry.format == format)
            return *entry.writer;
    }
    return textReport;
}
