// The ticker's About box.
#include "ticker/dialogs/aboutBox.h"

#include "common/version.h"
#include "ticker/settings/dataModule.h"
#include "ticker/dialogs/dialogPlacement.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

namespace veltrune::ticker {

TFormAbout::TFormAbout(Tdm& dm, QWidget* parent) : QDialog(parent), dm_(dm)
{
    dm_.aboutOpen = true;
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(tr("About"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Verdana"), 8));
    setFixedSize(506, 393);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlBanner"));
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    panel->setGeometry(0, 0, 506, 90);
    imgBanner = new QLabel(panel);
    imgBanner->setObjectName(QStringLiteral("imgBanner"));
    imgBanner->setPixmap(QPixmap(QStringLiteral(":/ticker/banner.png")));
    imgBanner->setScaledContents(true);
    imgBanner->setGeometry(0, 0, 506, 90);

    lbProductDetails = new QLabel(tr("Product Details :"), this);
    lbProductDetails->setObjectName(QStringLiteral("lbProductDetails"));
    lbProductDetails->setGeometry(16, 104, 474, 16);

    MemoProduct = new QPlainTextEdit(this);
    MemoProduct->setObjectName(QStringLiteral("MemoProduct"));
    MemoProduct->setReadOnly(true);
    // The full version of the build, as --version prints it.
    MemoProduct->setPlainText(QStringLiteral("Veltrune Ticker\nVersion ") +
                              QLatin1String(kVersion));
    MemoProduct->setGeometry(16, 124, 474, 64);

    lbWarning = new QLabel(this);
    lbWarning->setObjectName(QStringLiteral("lbWarning"));
    lbWarning->setTextFormat(Qt::PlainText);
    lbWarning->setWordWrap(true);
    lbWarning->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbWarning->setText(
        tr("Warning: this computer program is protected by copyright law and international "
           "treaties. Unauthorised reproduction or distribution of this program, or of any "
           "portion of it, may result in civil and criminal penalties and will be prosecuted "
           "to the maximum extent possible under the law. The news shown by the ticker is "
           "published by the editors of your organisation, who are responsible for its "
           "content."));
    lbWarning->setGeometry(16, 200, 474, 120);

    btnOK = new QPushButton(tr("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnOK->setGeometry(206, 344, 94, 30);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

TFormAbout::~TFormAbout()
{
    dm_.aboutOpen = false;
}

void TFormAbout::showEvent(QShowEvent* event)
{
    if (!centred_) {
        centred_ = true;
        CentreOnScreen(*this);
    }
    QDialog::showEvent(event);
}

void poAboutClick(Tdm& dm, QWidget* owner)
{
    if (dm.aboutOpen)
        return;
    TFormAbout about(dm, owner);
    about.exec();
}

} // namespace veltrune::ticker
