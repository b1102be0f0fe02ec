// The Notion key in a real Secret Service (run under scripts/keyring-run).
#include "Desk/notion/NotionModel.h"
#include "NotionFake.h"
#include "base/Defaults.h"
#include "platform/modules/Keychain.h"
#include "support/Until.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kService = QStringLiteral("com.pendrel.tamrish.notion");

struct NotionKeyringRig
{
    NotionFake api;
    std::unique_ptr<Defaults> settings = Defaults::inMemory();

    NotionKeyringRig() { settings->set(QStringLiteral("desk.notion.api"), api.base()); }

    std::unique_ptr<NotionModel> model(Keychain& keychain)
    {
        return std::make_unique<NotionModel>(
            NotionServices{.keychain = keychain,
                           .settings = *settings,
                           .extraAuthorities = {api.server.identity().certificate},
                           .keepsNotion = [] { return true; },
                           .porcelain = [] { return false; }});
    }
};

bool settle(const NotionModel& m)
{
    return until(
        [&] { return !m.reading() && m.state().kind != NotionModel::State::Kind::checking; });
}

TEST(NotionKeyring, ANewModelsStartFindsTheKeptKeyAgain)
{
    const std::unique_ptr<Keychain> keyring = Keychain::createSystem();
    ASSERT_TRUE(keyring->available()) << "no Secret Service: run under scripts/keyring-run";
    keyring->remove(kService);
    NotionKeyringRig rig;
    rig.api.sources = {NotionFake::dataSource("s1", "Tasks")};

    {
        const std::unique_ptr<NotionModel> first = rig.model(*keyring);
        first->connect(QStringLiteral("secret_kept_4711"));
        ASSERT_TRUE(settle(*first));
        ASSERT_EQ(first->state().kind, NotionModel::State::Kind::ready)
            << first->state().text.toStdString();
    }
    const QList<KeychainItem> items = keyring->items(kService);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].account, QStringLiteral("notion"));

    rig.api.server.received.clear();
    const std::unique_ptr<Keychain> again = Keychain::createSystem();
    const std::unique_ptr<NotionModel> second = rig.model(*again);
    second->start();
    EXPECT_TRUE(second->hasKey());
    ASSERT_TRUE(settle(*second));
    EXPECT_EQ(second->state().kind, NotionModel::State::Kind::ready);
    ASSERT_FALSE(rig.api.server.received.isEmpty());
    for (const NotionFake::Request& r : rig.api.server.received)
        EXPECT_EQ(r.headers.value("authorization"), "Bearer secret_kept_4711");

    second->disconnect();
    EXPECT_TRUE(keyring->items(kService).isEmpty());
}

} // namespace
