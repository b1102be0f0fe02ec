#include "privacy/VeilCenter.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(VeilCenter, ExternalReasonsJoinUnderTheirKeysAndLeaveWithAnEmptySet)
{
    VeilCenter veil;
    QSignalSpy changed(&veil, &VeilCenter::reasonsChanged);

    veil.external(QStringLiteral("agent"), {VeilReason::agentAtWork()});
    veil.external(QStringLiteral("lock"), {VeilReason::locked()});
    const std::vector<VeilReason> both{VeilReason::locked(), VeilReason::agentAtWork()};
    EXPECT_EQ(veil.reasons(), both); // sorted, whatever the order of arrival
    EXPECT_EQ(changed.count(), 2);

    // The same set again is no change.
    veil.external(QStringLiteral("lock"), {VeilReason::locked()});
    EXPECT_EQ(changed.count(), 2);

    // Another key with a reason already in force changes nothing either...
    veil.external(QStringLiteral("selftest"), {VeilReason::agentAtWork()});
    EXPECT_EQ(changed.count(), 2);
    // ...and the reason stays while one key still holds it.
    veil.external(QStringLiteral("agent"), {});
    EXPECT_EQ(veil.reasons(), both);

    veil.external(QStringLiteral("selftest"), {});
    veil.external(QStringLiteral("lock"), {});
    EXPECT_TRUE(veil.reasons().empty());
    EXPECT_EQ(changed.count(), 4);

    // Withdrawing a key that holds nothing is no change.
    veil.external(QStringLiteral("lock"), {});
    EXPECT_EQ(changed.count(), 4);
}

} // namespace
