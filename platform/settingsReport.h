// What loading a program's settings found that a user or an administrator must hear of.
#pragma once

#include "common/iniLayers.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace veltrune {

// Every line has gone to standard error already; the program's start-up shows it.
struct SettingsReport
{
    // The start-up error that ends the program; empty when loading went on.
    QString error;
    // Shown once the settings are loaded: values that cannot be used as they are.
    QStringList warnings;

    explicit operator bool() const { return error.isEmpty(); }
};

// The files looked at, one a line, an unreadable one with the reason.
QString PlacesLookedAt(const std::vector<LayerFile>& files);

// Says on standard error which of the files could not be read.
void ReportUnreadable(const std::vector<LayerFile>& files);

// The report's error for settings files that were not found: `missing` (such as
// "ERROR - Cannot find ...") and the places looked at, also written to standard error.
QString NotFoundError(const QString& missing, const QString& places);

} // namespace veltrune
