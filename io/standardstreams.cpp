#include "standardstreams.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

UINT previousOutputCodePage = 0;

void restoreOutputCodePage()
{
    SetConsoleOutputCP(previousOutputCodePage);
}

bool isConsole(DWORD handleName)
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(handleName), &mode) != 0;
}

} // namespace

void prepareStandardStreams()
{
    for (std::FILE *stream : {stdin, stdout, stderr})
        _setmode(_fileno(stream), _O_BINARY);
    if (!isConsole(STD_OUTPUT_HANDLE) && !isConsole(STD_ERROR_HANDLE))
        return;
    previousOutputCodePage = GetConsoleOutputCP();
    if (previousOutputCodePage == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8))
        return;
    std::atexit(restoreOutputCodePage);
}

#else

void prepareStandardStreams() {}

#endif
