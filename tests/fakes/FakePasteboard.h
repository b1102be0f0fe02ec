#pragma once

#include "platform/x11/Pasteboard.h"

#include <QObject>
#include <QPointer>

#include <vector>

// A clipboard the test fills: `offer` is another program's copy, `write`
// our own; both count one change. A read answers at once with what is
// offered, or, while `hold` is set, waits for `answer()` with what was
// offered when it was asked.
class FakePasteboard final : public Pasteboard
{
public:
    int count = 0;
    QStringList offered;
    std::optional<QString> plain;
    std::optional<Owner> by;
    int writes = 0; // how many times write() ran
    int reads = 0;  // how many times read() ran
    bool hold = false;

    void offer(const QString& text, const std::optional<Owner>& owner = std::nullopt,
               const QStringList& types = {QStringLiteral("text/plain")})
    {
        ++count;
        plain = text;
        by = owner;
        offered = types;
    }

    int changeCount() override { return count; }
    void read(QObject* context, std::function<void(const Offer&)> done) override
    {
        ++reads;
        m_asked.push_back(
            {context, std::move(done), {.types = offered, .text = plain, .owner = by}});
        if (!hold)
            answer();
    }
    void write(const QString& text) override
    {
        ++writes;
        offer(text, std::nullopt,
              {QStringLiteral("text/plain"), transientFormat, transientType, kdeHintFormat,
               concealedType});
    }

    // Answers the oldest read not yet answered; false when there is none.
    bool answer()
    {
        if (m_asked.empty())
            return false;
        Asked a = std::move(m_asked.front());
        m_asked.erase(m_asked.begin());
        if (a.context)
            a.done(a.offer);
        return true;
    }

private:
    struct Asked
    {
        QPointer<QObject> context;
        std::function<void(const Offer&)> done;
        Offer offer;
    };
    std::vector<Asked> m_asked;
};
