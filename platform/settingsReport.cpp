// Reporting what loading the settings found.
#include "platform/settingsReport.h"

#include "platform/logging.h"

namespace veltrune {

namespace {

// Turns the list of settings files that were tried into text for the user and warnings for the
// log. PlacesLookedAt gives one place a line, a form that NotFoundError can take as its places,
// while ReportUnreadable logs the unreadable files alone.
QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

QString PlacesLookedAt(const std::vector<LayerFile>& files)
{
    QStringList places;
    for (const LayerFile& looked : files) {
        places << (looked.state == LayerFile::State::Unreadable
                       ? Text(looked.file.string() + " (" + looked.error.message() + ")")
                       : Text(looked.file.string()));
    }
    return places.join(QLatin1Char('\n'));
}

void ReportUnreadable(const std::vector<LayerFile>& files)
{
    for (const LayerFile& looked : files) {
        if (looked.state == LayerFile::State::Unreadable) {
            // Both values go into one arg call, so a "%2" inside a path is not taken for a
            // placeholder.
            qCWarning(lcSettings).noquote()
                << QStringLiteral("cannot read %1: %2")
                       .arg(Text(looked.file.string()), Text(looked.error.message()));
        }
    }
}

QString NotFoundError(const QString& missing, const QString& places)
{
    QString where = places.trimmed();
    // The log gets the places joined by commas to stay on one line. The replacement works on a
    // copy, because the returned text still needs the line breaks.
    qCWarning(lcSettings).noquote()
        << QStringLiteral("settings not found; looked for: ") +
               QString(where).replace(QLatin1Char('\n'), QStringLiteral(", "));
    return missing + QStringLiteral("\n\nLooked for:\n") + where;
}

} // namespace veltrune
