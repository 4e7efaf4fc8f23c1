// Where the bar's dialogs open.
#pragma once

#include <QScreen>
#include <QWidget>

namespace veltrune::ticker {

// Centred on the owner's screen, not over the owner: the owner is a bar at a screen edge.
inline void CentreOnScreen(QWidget& dialog)
{
    QWidget* owner = dialog.parentWidget();
    if (QScreen* screen = owner ? owner->screen() : dialog.screen())
        dialog.move(screen->availableGeometry().center() - dialog.rect().center());
}

} // namespace veltrune::ticker
