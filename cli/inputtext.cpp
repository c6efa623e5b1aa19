#include "inputtext.h"

#include "inputbytes.h"
#include "textdecoding.h"

// Lets go of each chunk's bytes once decoded: a mapped file's pages go back
// to the system as the text grows.
QString decodeInputText(InputBytes &bytes)
{
    return decodeMarkupText(bytes.data(), bytes.size(),
                            [&bytes](qint64 offset) { bytes.doneBefore(offset); });
}
