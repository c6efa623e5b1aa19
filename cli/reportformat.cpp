/*
 * Finds the writer of an output format by a linear search through a fixed table. The table points
 * at constant objects that live as long as the program, so callers may keep the returned reference
 * and must not delete it.
 */
#include "reportformat.h"

#include "checkstylereport.h"
#include "gitlabreport.h"
#include "jsonreport.h"
#include "sarifreport.h"
#include "textreport.h"

namespace {

const TextReport textReport;
const JsonReport jsonReport;
const SarifReport sarifReport;
const CheckstyleReport checkstyleReport;
const GitlabReport gitlabReport;

struct FormatWriter
{
    OutputFormat format;
    const ReportFormat *writer;
};

const FormatWriter formatWriters[] = {
    {OutputFormat::Text, &textReport},     {OutputFormat::Json, &jsonReport},
    {OutputFormat::Sarif, &sarifReport},   {OutputFormat::Checkstyle, &checkstyleReport},
    {OutputFormat::Gitlab, &gitlabReport},
};

} // namespace

const ReportFormat &reportFormat(OutputFormat format)
{
    for (const FormatWriter &entry : formatWriters) {
        if (entry.format == format)
            return *entry.writer;
    }
    // A format without a row gets the text writer.
    return textReport;
}
