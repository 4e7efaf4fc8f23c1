// The four kinds of message box, behind an interface that tests replace with scripted answers.
#pragma once

#include <QString>

namespace veltrune {

class Prompt
{
public:
    virtual ~Prompt() = default;
    virtual void information(const QString& text, const QString& title = {}) = 0;
    virtual void warning(const QString& text, const QString& title = {}) = 0;
    // Yes/No question; true for Yes.
    virtual bool confirm(const QString& text, const QString& title = {}) = 0;
    virtual void error(const QString& text, const QString& title = {}) = 0;
    // A confirmation-style box with only OK: a check the user's input failed.
    virtual void confirmOk(const QString& text, const QString& title = {}) = 0;
    // A warning that asks; true for Yes.
    virtual bool warningYesNo(const QString& text, const QString& title = {}) = 0;
};

// Modal QMessageBox over the active window; texts are always shown as plain text.
class MessageBoxPrompt final : public Prompt
{
public:
    void information(const QString& text, const QString& title = {}) override;
    void warning(const QString& text, const QString& title = {}) override;
    bool confirm(const QString& text, const QString& title = {}) override;
    void error(const QString& text, const QString& title = {}) override;
    void confirmOk(const QString& text, const QString& title = {}) override;
    bool warningYesNo(const QString& text, const QString& title = {}) override;
};

// The prompt every window uses: message boxes unless a test installed another
// (ScopedReplacement<Prompt>).
Prompt& CurrentPrompt();

} // namespace veltrune
