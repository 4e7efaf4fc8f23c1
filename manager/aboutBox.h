// The manager's about box.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace veltrune::manager {

class TFormAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TFormAbout(QWidget* parent = nullptr);

    QLabel* imgBanner = nullptr;
    QLabel* lbProductDetails = nullptr;
    QPlainTextEdit* memoDetails = nullptr;
    QPushButton* btnOK = nullptr;

private:
    void btnOKClick();
};

// The main window's "About" button: shows the about box modally and discards it.
void ShowAbout(QWidget* parent = nullptr);

} // namespace veltrune::manager
