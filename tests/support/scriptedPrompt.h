// A prompt for tests: records every message and answers questions from a script.
#pragma once

#include "common/replaceable.h"
#include "platform/prompt.h"

#include <QList>
#include <QStringList>

namespace veltrune {

class ScriptedPrompt final : public Prompt
{
public:
    enum class Kind
    {
        Information,
        Warning,
        Confirmation,
        Error
    };
    enum class Buttons
    {
        Ok,
        YesNo
    };
    struct Message
    {
        Kind kind;
        QString text;
        QString title;
        Buttons buttons = Buttons::Ok;
    };

    // Installs itself as the current prompt for its lifetime.
    ScriptedPrompt();
    ~ScriptedPrompt() override;

    void information(const QString& text, const QString& title = {}) override;
    void warning(const QString& text, const QString& title = {}) override;
    bool confirm(const QString& text, const QString& title = {}) override;
    void error(const QString& text, const QString& title = {}) override;
    void confirmOk(const QString& text, const QString& title = {}) override;
    bool warningYesNo(const QString& text, const QString& title = {}) override;

    // Answers for the next questions, in order; once used up, questions get `defaultAnswer`.
    QList<bool> answers;
    bool defaultAnswer = true;

    QList<Message> messages;
    QStringList texts() const;
    QStringList texts(Kind kind) const;
    void clear() { messages.clear(); }

private:
    ScopedReplacement<Prompt> installed_;
};

} // namespace veltrune
