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
    // Nothing is to be put back when the console already used UTF-8 or refused the change.
    if (previousOutputCodePage == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8))
        return;
    std::atexit(restoreOutputCodePage);
}

bool standardInputWasClosed()
{
    return false;
}

bool standardOutputWasClosed()
{
    return false;
}

#else

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool inputClosed = false;
bool outputClosed = false;

// Opens /dev/null on the lowest free number, which is fd when fd is closed.
bool reopenedOnNull(int fd)
{
    // EBADF is how fcntl reports a number that is not open.
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
        return false;
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0 && null != fd) {
        ::dup2(null, fd);
        ::close(null);
    }
    return true;
}

} // namespace

void prepareStandardStreams()
{
    // Going upwards, a closed 0 is filled before 1 is looked at, so /dev/null for 1 lands on 1
    // itself.
    inputClosed = reopenedOnNull(0);
    outputClosed = reopenedOnNull(1);
    reopenedOnNull(2);
}

bool standardInputWasClosed()
{
    return inputClosed;
}

bool standardOutputWasClosed()
{
    return outputClosed;
}

#endif
