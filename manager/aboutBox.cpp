// The manager's about box.
#include "manager/aboutBox.h"

#include "common/version.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Resources of a static library are only linked in when something names them.
static void InitManagerExtrasResources()
{
    Q_INIT_RESOURCE(managerExtras);
}

namespace veltrune::manager {

TFormAbout::TFormAbout(QWidget* parent) : QDialog(parent)
{
    InitManagerExtrasResources();
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* banner = new QFrame(this);
    banner->setObjectName(QStringLiteral("pnlBanner"));
    banner->setGeometry(0, 0, 504, 154);
    banner->setAutoFillBackground(true);
    QPalette white = banner->palette();
    white.setColor(QPalette::Window, Qt::white);
    banner->setPalette(white);

    imgBanner = new QLabel(banner);
    imgBanner->setObjectName(QStringLiteral("imgBanner"));
    imgBanner->setGeometry(2, 2, 500, 150);
    imgBanner->setScaledContents(true);
    imgBanner->setPixmap(QPixmap(QStringLiteral(":/manager/banner.jpg")));

    lbProductDetails = new QLabel(QStringLiteral("Product Details :"), this);
    lbProductDetails->setObjectName(QStringLiteral("lbProductDetails"));
    lbProductDetails->setGeometry(12, 164, 480, 18);

    memoDetails = new QPlainTextEdit(this);
    memoDetails->setObjectName(QStringLiteral("memoDetails"));
    memoDetails->setReadOnly(true);
    memoDetails->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memoDetails->setGeometry(12, 184, 480, 150);
    // The full version of the build, as --version prints it.
    memoDetails->setPlainText(
        QStringLiteral("Veltrune Ticker Manager\nVersion ") + QLatin1String(kVersion) +
        QStringLiteral("\n\n"
                       "Writes the news items of the shared news folders, the list of links\n"
                       "and the colour mode that every Veltrune ticker on the network shows."));

    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(417, 346, 75, 27);
    btnOK->setDefault(true);
    btnOK->setFocus();
    connect(btnOK, &QPushButton::clicked, this, &TFormAbout::btnOKClick);

    setFixedSize(504, 384);
}

void TFormAbout::btnOKClick()
{
    accept();
}

void ShowAbout(QWidget* parent)
{
    TFormAbout about(parent);
    about.exec();
}

} // namespace veltrune::manager
