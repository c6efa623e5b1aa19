#pragma once

#include "reportformat.h"

// GitHub Actions workflow commands, one a fault, which the runner turns into
// annotations of the pull request:
//   ::error file=PATH,line=L,col=C,endLine=L,endColumn=C,title=KIND::MESSAGE
// ("::warning" for tags in neither list). Columns are given only for a mark
// on one line, as GitHub shows them only then; endColumn is the mark's last
// character. Values are escaped as the runner reads them back (%25, %0D,
// %0A, and in properties %3A and %2C); other control characters are written
// as visible escapes, as in the text output.
class GithubReport : public LineReport
{
public:
    QByteArray fileEntry(const QString &path, const QVector<Fault> &faults,
                         const FaultPositions &positions,
                         const FaultDetails &details) const override;
};
