#pragma once

class Brackwise;
class QCommandLineParser;

// The window's own command line, beside the options Qt takes itself:
// brackwise [FILE]. A desktop's "Open with" passes the page as FILE.
void describeWindowCommandLine(QCommandLineParser &parser);

// Opens the FILE of a parsed command line in the window, when one was given.
void openGivenFile(Brackwise &window, const QCommandLineParser &parser);
