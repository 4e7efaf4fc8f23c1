// Scripted prompt for tests.
#include "tests/support/scriptedPrompt.h"

namespace veltrune {

// Stands in for the current prompt, appending every message to `messages` and returning at once.
// Both yes/no questions draw on the same `answers` queue, so a script must list its answers in the
// order the questions come; clear() empties the messages but leaves that queue alone.
ScriptedPrompt::ScriptedPrompt() : installed_(*this) {}

ScriptedPrompt::~ScriptedPrompt() = default;

void ScriptedPrompt::information(const QString& text, const QString& title)
{
    messages.append({Kind::Information, text, title});
}

void ScriptedPrompt::warning(const QString& text, const QString& title)
{
    messages.append({Kind::Warning, text, title});
}

bool ScriptedPrompt::confirm(const QString& text, const QString& title)
{
    messages.append({Kind::Confirmation, text, title, Buttons::YesNo});
    // With answers {false} and defaultAnswer true, the first question gets false and the next one
    // true.
    return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
}

void ScriptedPrompt::error(const QString& text, const QString& title)
{
    messages.append({Kind::Error, text, title});
}

void ScriptedPrompt::confirmOk(const QString& text, const QString& title)
{
    // Shares its kind with confirm() and differs only in `buttons`; it uses up no answer.
    messages.append({Kind::Confirmation, text, title, Buttons::Ok});
}

bool ScriptedPrompt::warningYesNo(const QString& text, const QString& title)
{
    messages.append({Kind::Warning, text, title, Buttons::YesNo});
    return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
}

QStringList ScriptedPrompt::texts() const
{
    QStringList result;
    for (const Message& m : messages)
        result << m.text;
    return result;
}

QStringList ScriptedPrompt::texts(Kind kind) const
{
    QStringList result;
    for (const Message& m : messages) {
        // Kind::Warning matches warnings from both warning() and warningYesNo().
        if (m.kind == kind)
            result << m.text;
    }
    return result;
}

} // namespace veltrune
