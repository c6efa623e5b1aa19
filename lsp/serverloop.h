#pragma once

// Serves the protocol on the two file descriptors until exit or the end of
// input; returns the exit status.
int serve(int inputFd, int outputFd);
