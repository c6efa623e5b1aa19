#pragma once

// Readies standard input, output and error for bytes as they are, before
// anything is read or written. On Windows they are put in binary mode, so that
// no "\n" becomes "\r\n" (a Content-Length header counts exact bytes, and a
// report must match the Linux one), and a console shows the UTF-8 written to
// it whatever its code page was; the code page is put back at exit. On POSIX
// systems a stream the program was started without (as "<&-" leaves it) is
// opened on /dev/null, so that no file the program opens takes its number
// and is read or written as that stream.
void prepareStandardStreams();

// Whether the program was started with standard input, or standard output,
// closed.
bool standardInputWasClosed();
bool standardOutputWasClosed();
