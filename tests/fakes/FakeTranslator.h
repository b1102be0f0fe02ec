#pragma once

#include "platform/Translator.h"

#include <QPointer>

#include <vector>

// A translator whose answers wait until the test gives them, so a test can
// act while a translation is in flight. It "translates" by tagging the text.
class FakeTranslator final : public Translator
{
public:
    bool pairInstalled = true;
    bool fails = false;

    void installed(const QString&, const QString&, QObject* context,
                   std::function<void(bool)> done) override
    {
        m_pending.push_back([this, c = QPointer<QObject>(context), done = std::move(done)] {
            if (c)
                done(pairInstalled);
        });
    }

    void translate(const QString& text, const QString&, const QString& to, QObject* context,
                   std::function<void(const std::optional<QString>&)> done) override
    {
        m_pending.push_back(
            [this, text, to, c = QPointer<QObject>(context), done = std::move(done)] {
                if (c)
                    done(fails ? std::nullopt : std::optional(QLatin1Char('[') + to + "] " + text));
            });
    }

    size_t pending() const { return m_pending.size(); }
    // Gives the oldest answer still owed.
    void answerOne()
    {
        if (m_pending.empty())
            return;
        const auto answer = std::move(m_pending.front());
        m_pending.erase(m_pending.begin());
        answer();
    }
    // Gives every answer owed, and those they lead to.
    void answerAll()
    {
        while (!m_pending.empty())
            answerOne();
    }

private:
    std::vector<std::function<void()>> m_pending;
};
