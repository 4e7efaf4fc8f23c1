// Waiting for a call to a share with the windows still answering.
#include "manager/shareWait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>

namespace veltrune::manager {

namespace {

// How long a call may take before the busy window shows: local folders answer well within it,
// so their calls never flash a window.
constexpr std::chrono::milliseconds kBusyWindowDelay{250};

// While a call is out: user input goes to the busy window only, and a close of the user's
// window ends the wait (the close itself goes on).
class WaitFilter final : public QObject
{
public:
    WaitFilter(QWidget* window, std::function<void()> closed)
        : window_(window), closed_(std::move(closed))
    {
    }
    QPointer<QWidget> busy;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Close:
            if (window_ && watched == window_)
                closed_();
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride: {
            const auto* widget = qobject_cast<QWidget*>(watched);
            return !(busy && widget && (widget == busy || busy->isAncestorOf(widget)));
        }
        default:
            return false;
        }
    }

private:
    QPointer<QWidget> window_;
    std::function<void()> closed_;
};

} // namespace

WaitOutcome WaitForShare(ShareCalls& calls, const std::string& key, QWidget* window,
                         const QString& waiting, std::function<ShareCalls::Delivery()> work,
                         std::chrono::milliseconds limit)
{
    QEventLoop loop;
    std::optional<WaitOutcome> outcome;
    // The delivery and the limit may come long after this wait: they reach it only while it
    // lasts.
    const auto end = std::make_shared<std::function<void(WaitOutcome)>>([&](WaitOutcome how) {
        if (!outcome) {
            outcome = how;
            loop.quit();
        }
    });
    const bool started = calls.Start(
        key,
        [work = std::move(work), end]() -> ShareCalls::Delivery {
            ShareCalls::Delivery delivery = work();
            return [delivery, end] {
                if (delivery)
                    delivery();
                if (*end)
                    (*end)(WaitOutcome::Answered);
            };
        },
        limit,
        [end] {
            if (*end)
                (*end)(WaitOutcome::NotAnswering);
        });
    if (!started)
        return WaitOutcome::NotAnswering;

    WaitFilter filter(window, [end] {
        if (*end)
            (*end)(WaitOutcome::Cancelled);
    });
    qApp->installEventFilter(&filter);
    QProgressDialog busy(waiting, QStringLiteral("Cancel"), 0, 0, window);
    busy.setObjectName(QStringLiteral("ShareWait"));
    busy.setWindowTitle(QStringLiteral("Waiting for the file server"));
    busy.setWindowModality(Qt::WindowModal);
    busy.setMinimumDuration(static_cast<int>(kBusyWindowDelay.count()));
    busy.setValue(0); // starts the delay after which it shows
    filter.busy = &busy;
    QObject::connect(&busy, &QProgressDialog::canceled, [end] {
        if (*end)
            (*end)(WaitOutcome::Cancelled);
    });
    QApplication::setOverrideCursor(Qt::BusyCursor);

    if (!outcome)
        loop.exec();
    *end = nullptr;
    QApplication::restoreOverrideCursor();
    qApp->removeEventFilter(&filter);
    return *outcome;
}

} // namespace veltrune::manager
