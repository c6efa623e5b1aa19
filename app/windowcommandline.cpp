/*
 * Turns the program's arguments into a WindowCommandLine and carries out what it asks. The strings
 * from windowArguments go through readWindowCommandLine, whose action decides what follows:
 * answerWithoutWindow prints and yields an exit status, while openGivenFile hands the file to a
 * window already made. Parsing and help text both set up their parser through describe, so the
 * options accepted and the options explained stay the same.
 */
#include "windowcommandline.h"

#include "brackwise.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <shellapi.h>
#endif

namespace {

const int usageErrorStatus = 2;

// Before the application object exists no translator can be installed, so readWindowCommandLine
// gets the source text back from here.
QString tr(const char *text)
{
    return QCoreApplication::translate("brackwise", text);
}

// The options that Qt's application object and its platform plugins take
// from the command line themselves, with whether each takes a value.
struct ToolkitOption
{
    const char *name;
    bool takesValue;
};
// takesValue must be right for each entry: with "-style fusion page.html", a false for style would
// leave fusion as a positional argument and make page.html an unexpected second one.
const ToolkitOption toolkitOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowtitle", true},
    {"qwindowicon", true},     {"geometry", true},
    {"title", true},           {"icon", true},
    {"display", true},         {"name", true},
    {"visual", true},          {"session", true},
    {"style", true},           {"stylesheet", true},
    {"qmljsdebugger", true},   {"reverse", false},
    {"testability", false},    {"widgetcount", false},
    {"nograb", false},         {"dograb", false},
};

void describe(QCommandLineParser &parser)
{
    // Qt's options are single words after one dash, as -platform offscreen.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        tr("Checks the tag structure of HTML; opens FILE in the input when given.\n"
           "The Qt toolkit's own options, such as -platform NAME and -style NAME, are\n"
           "taken too: brackwise(1) lists them."));
    parser.addHelpOption();
    parser.addVersionOption();
    // Registered only so that parse() accepts them and consumes their values; what they are set to
    // is not read here.
    for (const ToolkitOption &option : toolkitOptions) {
        QCommandLineOption toolkit(QString::fromLatin1(option.name));
        if (option.takesValue)
            toolkit.setValueName(QStringLiteral("value"));
        toolkit.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(toolkit);
    }
    parser.addPositionalArgument(QStringLiteral("FILE"), tr("The page to open."),
                                 QStringLiteral("[FILE]"));
}

void print(const QString &text, FILE *stream)
{
#ifdef Q_OS_WIN
    // A program of the windows subsystem started from the desktop has no
    // console and no standard streams to write to: it says it in a box.
    STARTUPINFOW startup;
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    // The box is for a start with neither a console nor handles passed in; with output redirected
    // to a file or pipe, STARTF_USESTDHANDLES is set and the text goes to the stream.
    if (!GetConsoleWindow() && !(startup.dwFlags & STARTF_USESTDHANDLES)) {
        MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(text.utf16()), L"Brackwise",
                    MB_OK | (stream == stderr ? MB_ICONERROR : MB_ICONINFORMATION));
        return;
    }
#endif
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

} // namespace

WindowCommandLine readWindowCommandLine(const QStringList &arguments)
{
    QCoreApplication::setApplicationName(QStringLiteral("brackwise"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRACKWISE_VERSION));
    QCommandLineParser parser;
    describe(parser);
    WindowCommandLine commandLine;
    // parse() reports failure to the caller, where process() would print and exit by itself. The
    // order of the branches is the precedence: an unknown option beats --help, --help beats
    // --version, and both beat a surplus file.
    if (!parser.parse(arguments)) {
        commandLine.action = WindowCommandLine::UsageError;
        commandLine.text = parser.errorText();
    } else if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        commandLine.action = WindowCommandLine::ShowHelp;
    } else if (parser.isSet(QStringLiteral("version"))) {
        commandLine.action = WindowCommandLine::ShowVersion;
        commandLine.text = QStringLiteral("brackwise %1\n").arg(QStringLiteral(BRACKWISE_VERSION));
    } else if (parser.positionalArguments().size() > 1) {
        commandLine.action = WindowCommandLine::UsageError;
        commandLine.text = tr("Unexpected argument '%1': the window opens one file.")
                               .arg(parser.positionalArguments().at(1));
    } else if (!parser.positionalArguments().isEmpty()) {
        commandLine.file = parser.positionalArguments().constFirst();
    }
    return commandLine;
}

QStringList windowArguments(int argc, char *argv[])
{
    QStringList arguments;
#ifdef Q_OS_WIN
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    int count = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 0; wide && i < count; ++i)
        arguments << QString::fromWCharArray(wide[i]);
    // The array and its strings are one block, released by one call; LocalFree accepts the null of
    // a failed split, which leaves the list empty.
    LocalFree(wide);
#else
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
#endif
    return arguments;
}

int answerWithoutWindow(const WindowCommandLine &commandLine)
{
    switch (commandLine.action) {
    case WindowCommandLine::ShowHelp: {
        // The parser that read the arguments is gone by now, so a new one is described just for
        // its help text.
        QCommandLineParser parser;
        describe(parser);
        print(parser.helpText(), stdout);
        return 0;
    }
    case WindowCommandLine::ShowVersion:
        print(commandLine.text, stdout);
        return 0;
    case WindowCommandLine::UsageError:
        // Both values go into one arg() call, so a "%2" inside the reason, say from a file name,
        // is not itself replaced.
        print(QStringLiteral("brackwise: %1\n%2\n")
                  .arg(commandLine.text, tr("Try 'brackwise --help' for more information.")),
              stderr);
        return usageErrorStatus;
    case WindowCommandLine::OpenWindow:
        break;
    }
    return 0;
}

void openGivenFile(Brackwise &window, const WindowCommandLine &commandLine)
{
    // The result of openFile is not needed: on failure it shows its own warning, and the window
    // stays open with its input unchanged.
    if (!commandLine.file.isEmpty())
        window.openFile(commandLine.file);
}
