#pragma once

#include <QString>

#include <functional>
#include <memory>

// Reads text aloud. `then` runs once on the GUI thread when the utterance
// ends; a stopped utterance never runs it, and a say that cannot start runs
// it at once, so the voice never waits on a speech that will not come.
class Speaker
{
public:
    virtual ~Speaker() = default;

    static Speaker& shared();
    // The desktop's speech engine, or one that cannot start when none is built in.
    static std::unique_ptr<Speaker> createSystem();

    // Stops what is being said; `language` is a locale code ("fr-FR").
    virtual void say(const QString& text, const QString& language, std::function<void()> then) = 0;
    // Drops the pending `then` and stops at once, not at a word boundary.
    virtual void silence() = 0;
    virtual bool available() const = 0;
    // An utterance is being read aloud now.
    virtual bool speaking() const = 0;
    // Starts the engine on a worker ahead of the first say(), which otherwise
    // waits for it; cheap once it is started.
    virtual void prepare() {}

protected:
    Speaker() = default;
};
