#include "Desk/calls/CallTodoMaker.h"

#include "Desk/calls/CallTodoRules.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace CallTodoMaker {

const QString instructions = QStringLiteral(
    "You read the transcript of a phone call between the person using this computer (\"Me\") and "
    "someone else (\"Them\"). List only concrete things someone promised to do or was asked to "
    "do, one per line, short, in the language of the call, starting with who does it (\"You:\" "
    "for Me, \"Them:\" for Them) and with any day or date that was said. Nothing else. If there "
    "is nothing to do, answer NONE.");

QStringList make(const QList<CallLine>& lines, LocalModel* model)
{
    const QStringList rules = CallTodoRules::todos(lines);
    if (!model || !model->available() || lines.isEmpty())
        return rules;
    QStringList said;
    for (const CallLine& line : lines)
        said << line.who + QStringLiteral(": ") + line.text;
    const std::optional<QString> answer =
        model->respond(instructions, said.join(QLatin1Char('\n')).right(transcriptChars));
    return answer ? CallTodoRules::fromAnswer(*answer, rules) : rules;
}

void makeLater(QList<CallLine> lines, LocalModel* model, std::function<void(QStringList)> done)
{
    auto* watcher = new QFutureWatcher<QStringList>(QCoreApplication::instance());
    QObject::connect(watcher, &QFutureWatcher<QStringList>::finished, watcher,
                     [watcher, done = std::move(done)] {
                         done(watcher->result());
                         watcher->deleteLater();
                     });
    watcher->setFuture(
        QtConcurrent::run([lines = std::move(lines), model] { return make(lines, model); }));
}

} // namespace CallTodoMaker
