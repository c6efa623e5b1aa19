#pragma once

// Readies standard input, output and error for bytes as they are, before
// anything is read or written. On Windows they are put in binary mode, so that
// no "\n" becomes "\r\n" (a Content-Length header counts exact bytes, and a
// report must match the Linux one), and a console shows the UTF-8 written to
// it whatever its code page was; the code page is put back at exit. Elsewhere
// this does nothing.
void prepareStandardStreams();
