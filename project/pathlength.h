#pragma once

// The longest path the file system takes whole (PATH_MAX on Linux): a longer
// one names no file that can be opened by it. Climbing from such a path to
// its folders, one component at a time, would copy it once a component, so
// the climb starts at the deepest folder that fits.
inline constexpr int maxPathLength = 4096;

// path itself when it fits, else its deepest folder that does ("/" at the
// least; empty for a relative path without one).
template <typename Path> Path deepestFolderThatFits(const Path &path)
{
    if (path.size() <= maxPathLength)
        return path;
    const auto slash = path.left(maxPathLength + 1).lastIndexOf('/');
    if (slash < 0)
        return Path();
    return slash == 0 ? path.left(1) : path.left(slash);
}
