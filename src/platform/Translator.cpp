#include "platform/Translator.h"

#include <QObject>
#include <QTimer>

namespace {

// Answers as a real translator would, a turn of the event loop later.
class NoTranslator final : public Translator
{
public:
    void installed(const QString&, const QString&, QObject* context,
                   std::function<void(bool)> done) override
    {
        QTimer::singleShot(0, context, [done = std::move(done)] { done(false); });
    }

    void translate(const QString&, const QString&, const QString&, QObject* context,
                   std::function<void(const std::optional<QString>&)> done) override
    {
        QTimer::singleShot(0, context, [done = std::move(done)] { done(std::nullopt); });
    }
};

} // namespace

std::unique_ptr<Translator> Translator::createSystem()
{
    return std::make_unique<NoTranslator>();
}
