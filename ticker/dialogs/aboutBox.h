// The ticker's About box: banner, product details and the legal warning.
#pragma once

#include "platform/aboutBox.h"

namespace veltrune::ticker {

class Tdm;

class TFormAbout : public AboutBox
{
    Q_OBJECT

public:
    // Sets dm.aboutOpen for its lifetime, so that a second box is never opened.
    explicit TFormAbout(Tdm& dm, QWidget* parent = nullptr);
    ~TFormAbout() override;

private:
    Tdm& dm_;
};

// The bar menu's "About": nothing while a box is open, else a modal box owned by `owner`,
// destroyed when it closes.
void poAboutClick(Tdm& dm, QWidget* owner);

} // namespace veltrune::ticker
