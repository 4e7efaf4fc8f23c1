// The manager's about box.
#include "manager/aboutBox.h"

#include "common/version.h"

// Resources of a static library are only linked in when something names them.
static void InitManagerExtrasResources()
{
    Q_INIT_RESOURCE(managerExtras);
}

namespace veltrune::manager {

namespace {

AboutBoxContents ManagerAbout()
{
    InitManagerExtrasResources();
    return {
        .size = QSize(504, 384),
        .banner = QStringLiteral(":/manager/banner.jpg"),
        .bannerHeight = 154,
        .bannerInset = 2,
        // The product's version as it has always read, then the package's, as --version
        // prints it.
        .details =
            QStringLiteral("Veltrune Ticker Manager\nVersion 1.3\nPackage version ") +
            QLatin1String(kVersion) +
            QStringLiteral("\n\n"
                           "Writes the news items of the shared news folders, the list of links\n"
                           "and the colour mode that every Veltrune ticker on the network shows."),
        .notice = {},
        .okCaption = QStringLiteral("&OK"),
        .okAlignment = Qt::AlignRight,
    };
}

} // namespace

TFormAbout::TFormAbout(QWidget* parent) : AboutBox(ManagerAbout(), parent) {}

void ShowAbout(QWidget* parent)
{
    TFormAbout about(parent);
    about.exec();
}

} // namespace veltrune::manager
