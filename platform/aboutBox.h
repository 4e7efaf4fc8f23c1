// The About box of each program: a banner across the top, the product details, an optional
// notice, and OK.
#pragma once

#include <QDialog>
#include <QSize>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace veltrune {

// What one program puts into its box.
struct AboutBoxContents
{
    QSize size;           // client area; the box cannot be resized
    QString banner;       // picture, stretched over the white panel less its inset
    int bannerHeight = 0; // height of the panel across the top
    int bannerInset = 0;  // margin of the picture inside the panel
    QString details;      // the read-only box: product name, version, ...
    QString notice;       // word-wrapped text below the details; none when empty
    QString okCaption;
    Qt::Alignment okAlignment = Qt::AlignRight;
};

class AboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit AboutBox(const AboutBoxContents& contents, QWidget* parent = nullptr);

    QLabel* imgBanner = nullptr;
    QLabel* lbProductDetails = nullptr;
    QPlainTextEdit* MemoProduct = nullptr;
    QLabel* lbWarning = nullptr; // only with a notice
    QPushButton* btnOK = nullptr;

protected:
    // Centres the box on the owner's screen the first time it shows: the owner may be a bar at
    // a screen edge, and over it the box would hang off the screen.
    void showEvent(QShowEvent* event) override;

private:
    bool centred_ = false;
};

} // namespace veltrune
