// Ending a program's window on SIGTERM and SIGINT as its own close command would.
#pragma once

class QWidget;

namespace veltrune {

// A session that ends sends SIGTERM: `window` is then closed on the UI thread, as if the user
// had closed it, so that the program's own shutdown runs. Call once, after the QApplication.
void CloseOnTerminate(QWidget& window);

} // namespace veltrune
