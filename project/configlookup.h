#pragma once

#include "projectconfig.h"

#include <QHash>
#include <QString>
#include <map>

// Finds the brackwise.toml in force for each path and reads each file once:
// the nearest one in the path's folder or above it, the one file named for
// every path, or none at all. Paths are absolute and clean.
class ConfigLookup
{
public:
    enum class Mode { Nearest, Fixed, None };

    ConfigLookup() = default;
    static ConfigLookup fixed(const QString &fileName);
    static ConfigLookup none();

    // The reading in force for a file or folder in directory; null when no
    // brackwise.toml is. The reading may hold errors instead of a
    // configuration.
    const ConfigReading *forDirectory(const QString &directory);

    // The nearest brackwise.toml in directory or above it; empty when none.
    QString nearestFile(const QString &directory);

    // The mistakes of every file read so far.
    QVector<ConfigError> errors() const;

    // The brackwise.toml files read so far.
    QStringList filesRead() const;

    // Forgets what was read, so that changed files are read again.
    void clear();

    Mode mode() const { return lookupMode; }

private:
    const ConfigReading *reading(const QString &fileName);

    Mode lookupMode = Mode::Nearest;
    QString fixedFile;
    QHash<QString, QString> nearestByDirectory;
    std::map<QString, ConfigReading> readings; // by file name
};
