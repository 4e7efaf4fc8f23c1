// The ticker's About box.
#include "ticker/dialogs/aboutBox.h"

#include "common/version.h"
#include "ticker/settings/dataModule.h"

namespace veltrune::ticker {

namespace {

// Supplies the wording and measures of the box, then shows it modally. One flag in the shared Tdm
// carries the state: poAboutClick tests it, the dialog's constructor sets it and its destructor
// clears it.
AboutBoxContents TickerAbout()
{
    return {
        .size = QSize(506, 393),
        .banner = QStringLiteral(":/ticker/banner.png"),
        .bannerHeight = 90,
        .bannerInset = 0,
        // The product's version as it has always read, then the package's, as --version
        // prints it.
        .details = QStringLiteral("Veltrune Ticker\nVersion 1.3\nPackage version ") +
                   QLatin1String(kVersion),
        .notice = TFormAbout::tr(
            "Warning: this computer program is protected by copyright law and international "
            "treaties. Unauthorised reproduction or distribution of this program, or of any "
            "portion of it, may result in civil and criminal penalties and will be prosecuted "
            "to the maximum extent possible under the law. The news shown by the ticker is "
            "published by the editors of your organisation, who are responsible for its "
            "content."),
        .okCaption = TFormAbout::tr("OK"),
        .okAlignment = Qt::AlignHCenter,
    };
}

} // namespace

// The base class gets its contents complete, before the flag is set. The dialog keeps a reference
// to dm, so dm must outlive it.
TFormAbout::TFormAbout(Tdm& dm, QWidget* parent) : AboutBox(TickerAbout(), parent), dm_(dm)
{
    dm_.aboutOpen = true;
}

TFormAbout::~TFormAbout()
{
    dm_.aboutOpen = false;
}

void poAboutClick(Tdm& dm, QWidget* owner)
{
    if (dm.aboutOpen)
        return;
    // Living on the stack, the box clears the flag once exec() has returned; a click handled
    // inside that modal loop still finds it set.
    TFormAbout about(dm, owner);
    about.exec();
}

} // namespace veltrune::ticker
