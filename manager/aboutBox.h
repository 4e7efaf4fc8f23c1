// The manager's about box.
#pragma once

#include "platform/aboutBox.h"

namespace veltrune::manager {

class TFormAbout : public AboutBox
{
    Q_OBJECT

public:
    explicit TFormAbout(QWidget* parent = nullptr);
};

// The main window's "About" button: shows the about box modally and discards it.
void ShowAbout(QWidget* parent = nullptr);

} // namespace veltrune::manager
