// The About box of each program.
#include "platform/aboutBox.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace veltrune {

namespace {

// Builds a fixed-size dialog from the supplied contents: a white banner panel across the top, then
// the details text, an optional notice and the OK button. The constructor does all the building,
// and the first show event places the window in the middle of the screen.
constexpr int kMargin = 14;

} // namespace

AboutBox::AboutBox(const AboutBoxContents& contents, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(tr("About"));
    // CustomizeWindowHint turns off the default title bar controls, leaving just the title and the
    // close button named here.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Verdana"), 8));
    setFixedSize(contents.size);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlBanner"));
    // Without this the panel would not paint the white set in its palette below.
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    panel->setFixedHeight(contents.bannerHeight);
    imgBanner = new QLabel(panel);
    imgBanner->setObjectName(QStringLiteral("imgBanner"));
    imgBanner->setPixmap(QPixmap(contents.banner));
    // The picture is stretched to fill the label, without keeping its proportions.
    imgBanner->setScaledContents(true);
    // The picture takes the panel's size, never the other way round.
    imgBanner->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* bannerLayout = new QVBoxLayout(panel);
    bannerLayout->setContentsMargins(contents.bannerInset, contents.bannerInset,
                                     contents.bannerInset, contents.bannerInset);
    bannerLayout->addWidget(imgBanner);

    lbProductDetails = new QLabel(tr("Product Details :"), this);
    lbProductDetails->setObjectName(QStringLiteral("lbProductDetails"));

    MemoProduct = new QPlainTextEdit(this);
    MemoProduct->setObjectName(QStringLiteral("MemoProduct"));
    MemoProduct->setReadOnly(true);
    // Long lines wrap at the width of the box, which is the default of this widget, so there is
    // nothing to scroll sideways.
    MemoProduct->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MemoProduct->setPlainText(contents.details);

    btnOK = new QPushButton(contents.okCaption, this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // Enter presses this button, and it also takes the focus from the read-only text.
    btnOK->setDefault(true);
    btnOK->setMinimumWidth(80);
    btnOK->setFocus();
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(kMargin, 10, kMargin, 10);
    body->addWidget(lbProductDetails);
    body->addWidget(MemoProduct, 1);
    // Without a notice no label is created and the details take all the spare height; with one,
    // the two share it equally through their stretch of 1.
    if (!contents.notice.isEmpty()) {
        lbWarning = new QLabel(this);
        lbWarning->setObjectName(QStringLiteral("lbWarning"));
        // Plain text keeps characters such as < in the notice from being read as markup.
        lbWarning->setTextFormat(Qt::PlainText);
        lbWarning->setWordWrap(true);
        lbWarning->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lbWarning->setText(contents.notice);
        body->addSpacing(6);
        body->addWidget(lbWarning, 1);
    }
    body->addSpacing(6);
    body->addWidget(btnOK, 0, contents.okAlignment);

    auto* layout = new QVBoxLayout(this);
    // No margins here, so the banner reaches the window's edges; the body layout brings its own.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
    layout->addLayout(body, 1);
}

void AboutBox::showEvent(QShowEvent* event)
{
    // Only the first showing centres the window, so a position the user has moved it to survives
    // hiding and showing it again.
    if (!centred_) {
        centred_ = true;
        QWidget* owner = parentWidget();
        // The owner's screen is preferred, so the box opens on the monitor the program is on. For
        // a 400 x 300 box on a free area of 1920 x 1040 at the origin, (959, 519) - (199, 149)
        // puts the corner at (760, 370).
        if (QScreen* screen = owner ? owner->screen() : this->screen())
            move(screen->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

} // namespace veltrune
