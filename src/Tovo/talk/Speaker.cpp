#include "Tovo/talk/Speaker.h"

#include "base/Log.h"

namespace {

// No speech engine is part of this build: every say ends at once.
class SilentSpeaker final : public Speaker
{
public:
    void say(const QString& text, const QString& language, std::function<void()> then) override
    {
        Log::line("[talk]", QStringLiteral("no speech engine · %1 characters in %2 not read")
                                .arg(text.size())
                                .arg(language));
        if (then)
            then();
    }
    void silence() override {}
    bool available() const override { return false; }
};

} // namespace

Speaker& Speaker::shared()
{
    static const std::unique_ptr<Speaker> speaker = createSystem();
    return *speaker;
}

std::unique_ptr<Speaker> Speaker::createSystem()
{
    return std::make_unique<SilentSpeaker>();
}
