// The ticker's About box: banner, product details and the legal warning.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace veltrune::ticker {

class Tdm;

class TFormAbout : public QDialog
{
    Q_OBJECT

public:
    // Sets dm.aboutOpen for its lifetime, so that a second box is never opened.
    explicit TFormAbout(Tdm& dm, QWidget* parent = nullptr);
    ~TFormAbout() override;

    QLabel* imgBanner = nullptr;
    QLabel* lbProductDetails = nullptr;
    QPlainTextEdit* MemoProduct = nullptr;
    QLabel* lbWarning = nullptr;
    QPushButton* btnOK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Tdm& dm_;
    bool centred_ = false;
};

// The bar menu's "About": nothing while a box is open, else a modal box owned by `owner`,
// destroyed when it closes.
void poAboutClick(Tdm& dm, QWidget* owner);

} // namespace veltrune::ticker
