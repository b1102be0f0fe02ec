#include "base/Guarded.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class Receiver : public QObject
{
public:
    explicit Receiver(QStringList& heard)
        : m_heard(heard)
    {}
    void hear(const QString& text, int times) { m_heard << text.repeated(times); }

private:
    QStringList& m_heard;
};

TEST(Guarded, AMemberIsCalledWithItsArgumentsOnlyWhileTheReceiverLives)
{
    QStringList heard;
    auto receiver = std::make_unique<Receiver>(heard);
    const std::function<void(const QString&, int)> hook = guarded(receiver.get(), &Receiver::hear);
    hook(QStringLiteral("ab"), 2);
    hook(QStringLiteral("c"), 1);
    EXPECT_EQ(heard, QStringList({QStringLiteral("abab"), QStringLiteral("c")}));
    receiver.reset();
    hook(QStringLiteral("late"), 1);
    EXPECT_EQ(heard.size(), 2);
}

TEST(Guarded, ABodyRunsOnlyWhileTheReceiverLives)
{
    QStringList heard;
    auto receiver = std::make_unique<Receiver>(heard);
    Receiver* r = receiver.get();
    int runs = 0;
    const std::function<void(bool)> hook = guarded(r, [r, &runs](bool twice) {
        ++runs;
        r->hear(QStringLiteral("x"), twice ? 2 : 1);
    });
    hook(true);
    EXPECT_EQ(heard, QStringList({QStringLiteral("xx")}));
    receiver.reset();
    hook(false); // would reach a destroyed receiver
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(heard.size(), 1);
}

} // namespace
