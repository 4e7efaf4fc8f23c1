// Checks on how a window is laid out, and screenshots of it for a person to look at.
#pragma once

#include <QString>
#include <functional>
#include <string>

class QWidget;

namespace veltrune::test {

// True for a pair of sibling controls that overlap by design.
using OverlapAllowed = std::function<bool(const QWidget*, const QWidget*)>;

// Every shown control of `parent` lies inside it, no two siblings overlap (unless `mayOverlap`
// allows the pair), and captions fit their controls; group boxes and frames inside are checked
// the same way. `window` names the window in failure messages.
void ExpectLaidOut(const QWidget* parent, const std::string& window,
                   const OverlapAllowed& mayOverlap = {});

// Saves a picture of the widget as `fileName` in VELTRUNE_SCREENSHOT_DIR when that is set.
void SaveScreenshot(QWidget& widget, const QString& fileName);

} // namespace veltrune::test
