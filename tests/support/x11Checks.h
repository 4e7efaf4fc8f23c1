// What reached a virtual X display, read straight from the X server as any other client sees
// it, and the window manager's answer (work area, where a maximised window ends). Needs Qt's
// xcb platform.
#pragma once

#include <QRect>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <qwindowdefs.h>
#include <vector>

class QWidget;

namespace veltrune::test {

// Processes events until `done` holds or `timeoutMs` pass; the last value of `done`. The limit
// is generous: a loaded machine may take seconds before the window manager answers.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 15000);

std::vector<std::uint32_t> ReadCardinals(WId window, const char* property);
std::vector<std::uint32_t> ReadRootCardinals(const char* property);
// The names of the atoms in an ATOM property (_NET_WM_STATE, _NET_WM_WINDOW_TYPE).
QStringList ReadAtomNames(WId window, const char* property);

void DeleteProperty(WId window, const char* property);
// True for a window straight on the root that the window manager leaves alone: a pop-up menu,
// not a tray icon (its host has taken it in).
bool PopupOnRoot(WId window);

// The first rectangle of _NET_WORKAREA.
QRect WorkArea();
// The window's rectangle on the root with the window manager's frame around it.
QRect OuterGeometry(WId window);
// Asks the window manager to maximise the window both ways.
void Maximise(WId window);
// Maximises a window that the window manager has taken on, and returns its outer rectangle
// once two readings agree.
QRect MaximisedGeometry(WId window);
// Shows `window`, maximises it and returns its outer rectangle once the window manager has
// settled it.
QRect MaximisedOuterGeometry(QWidget& window);

// A dock window of another program, reserving `strut`: twelve values of _NET_WM_STRUT_PARTIAL,
// or four of the legacy _NET_WM_STRUT.
WId CreatePanel(const QRect& geometry, const std::vector<std::uint32_t>& strut);
// The panel moves and sizes itself to `geometry` and reserves `strut` (twelve values) instead.
void MovePanel(WId panel, const QRect& geometry, const std::vector<std::uint32_t>& strut);
void DestroyPanel(WId panel);

} // namespace veltrune::test
