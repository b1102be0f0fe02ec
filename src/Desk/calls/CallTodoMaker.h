#pragma once

#include "Desk/calls/CallRules.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A language model on this machine that can list a call's to-dos.
class LocalModel
{
public:
    virtual ~LocalModel() = default;
    virtual bool available() const = 0;
    // The answer to `prompt` under `instructions`; none on an error. Blocks.
    virtual std::optional<QString> respond(const QString& instructions, const QString& prompt) = 0;
};

// The to-dos of a call: the local model's list when it answers, else the rules'.
namespace CallTodoMaker {

inline constexpr int transcriptChars = 7000;
extern const QString instructions;

// Blocks; runs away from the GUI thread. `model` none or unavailable: the rules.
QStringList make(const QList<CallLine>& lines, LocalModel* model);
// Runs make() on the thread pool over its own copy of the lines; `done` on the GUI thread.
void makeLater(QList<CallLine> lines, LocalModel* model, std::function<void(QStringList)> done);

} // namespace CallTodoMaker
