#include "platform/HeadMotionSource.h"

namespace {

class NoHeadMotion final : public HeadMotionSource
{
public:
    bool available() const override { return false; }
    Authorization authorization() const override { return Authorization::notAsked; }
    void ask() override {}
    void start(Handler) override {}
    void stop() override {}
};

} // namespace

HeadMotionSource::Factory& HeadMotionSource::factory()
{
    static Factory f = [] { return std::unique_ptr<HeadMotionSource>(new NoHeadMotion); };
    return f;
}

std::unique_ptr<HeadMotionSource> HeadMotionSource::create()
{
    const Factory& f = factory();
    return f ? f() : std::unique_ptr<HeadMotionSource>(new NoHeadMotion);
}
