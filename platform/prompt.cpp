// Message boxes.
#include "platform/prompt.h"

#include "common/replaceable.h"

#include <QApplication>
#include <QMessageBox>

namespace veltrune {

namespace {

// Shows the program's message boxes, all through Show, which blocks until the box is closed. The
// MessageBoxPrompt methods differ only in icon, buttons and whether they return an answer.
// CurrentPrompt hands out one shared instance unless a replacement is installed.
QMessageBox::StandardButton Show(QMessageBox::Icon icon, const QString& title, const QString& text,
                                 QMessageBox::StandardButtons buttons)
{
    // An empty title becomes the application's display name. With no active window the box simply
    // has no parent.
    QMessageBox box(icon, title.isEmpty() ? QApplication::applicationDisplayName() : title, text,
                    buttons, QApplication::activeWindow());
    // Otherwise Qt would guess the format, and text that looks like HTML would be rendered instead
    // of shown.
    box.setTextFormat(Qt::PlainText);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

void MessageBoxPrompt::information(const QString& text, const QString& title)
{
    Show(QMessageBox::Information, title, text, QMessageBox::Ok);
}

void MessageBoxPrompt::warning(const QString& text, const QString& title)
{
    Show(QMessageBox::Warning, title, text, QMessageBox::Ok);
}

bool MessageBoxPrompt::confirm(const QString& text, const QString& title)
{
    // Closing the box with Escape counts as No, so only an explicit Yes returns true.
    return Show(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void MessageBoxPrompt::error(const QString& text, const QString& title)
{
    Show(QMessageBox::Critical, title, text, QMessageBox::Ok);
}

void MessageBoxPrompt::confirmOk(const QString& text, const QString& title)
{
    Show(QMessageBox::Question, title, text, QMessageBox::Ok);
}

bool MessageBoxPrompt::warningYesNo(const QString& text, const QString& title)
{
    return Show(QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

Prompt& CurrentPrompt()
{
    static MessageBoxPrompt messageBoxes;
    return Replaceable<Prompt>::Get(messageBoxes);
}

} // namespace veltrune
