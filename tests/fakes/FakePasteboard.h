#pragma once

#include "platform/Pasteboard.h"

// A clipboard the test fills: `offer` is another program's copy, `write`
// our own; both count one change.
class FakePasteboard final : public Pasteboard
{
public:
    int count = 0;
    QStringList offered;
    std::optional<QString> plain;
    std::optional<Owner> by;
    int writes = 0; // how many times write() ran

    void offer(const QString& text, const std::optional<Owner>& owner = std::nullopt,
               const QStringList& types = {QStringLiteral("text/plain")})
    {
        ++count;
        plain = text;
        by = owner;
        offered = types;
    }

    int changeCount() override { return count; }
    QStringList types() override { return offered; }
    std::optional<QString> text() override { return plain; }
    std::optional<Owner> owner() override { return by; }
    void write(const QString& text) override
    {
        ++writes;
        offer(text, std::nullopt,
              {QStringLiteral("text/plain"), transientFormat, transientType, kdeHintFormat,
               concealedType});
    }
};
