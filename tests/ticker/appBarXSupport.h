// The desktop bar on a virtual X display, for tests that dock it under a real window manager.
#pragma once

#include "tests/support/testSupport.h"
#include "tests/support/x11Checks.h"
#include "ticker/bar/appBar.h"

#include <QRect>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace veltrune::test {

// A bar on the virtual display, and a normal window for the tests that maximise one. Each test
// leaves the desktop as the next one expects it: whole, with no strut reserved.
class X11BarTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Docks the bar at an edge, as the bar menu's position commands do.
    void PlaceBar(ticker::TAppBarEdge edge);
    // A normal window, maximised; its outer rectangle once the window manager has placed it.
    QRect MaximisedWindow();

    static inline const QRect Screen{0, 0, 1920, 1080};
    std::unique_ptr<ticker::TAppBar> bar;
    std::unique_ptr<QWidget> other;
};

// Splits the display's 3200x1080 screen by xrandr into monitors LEFT (1920x1080 at the origin)
// and RIGHT (1280x1024 to its right), as two monitors of a desk are.
void SplitIntoTwoMonitors(const VirtualDisplay& display);

} // namespace veltrune::test
