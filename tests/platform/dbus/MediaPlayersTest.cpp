// Which of the session's bus names are players of their own.
#include "platform/dbus/MediaPlayers.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct OwnerCase
{
    const char* name;
    QHash<QString, QString> owners; // player name → unique bus name
    QMap<QString, QString> want;
};

void PrintTo(const OwnerCase& c, std::ostream* os)
{
    *os << c.name;
}

// clang-format off
const OwnerCase kOwnerCases[] = {
    {.name = "an_instance_name_of_the_same_connection_is_the_same_player",
     .owners = {{"vlc", ":1.7"}, {"vlc.instance4242", ":1.7"}},
     .want = {{"vlc", ":1.7"}}},
    {.name = "the_same_name_stem_on_two_connections_is_two_players",
     .owners = {{"vlc", ":1.7"}, {"vlc.instance4242", ":1.9"}},
     .want = {{"vlc", ":1.7"}, {"vlc.instance4242", ":1.9"}}},
    {.name = "an_instance_name_alone_is_the_player",
     .owners = {{"mpv.instance99", ":1.3"}},
     .want = {{"mpv.instance99", ":1.3"}}},
    {.name = "names_of_one_length_keep_the_first_in_order",
     .owners = {{"b", ":1.4"}, {"a", ":1.4"}, {"spotify", ":1.5"}},
     .want = {{"a", ":1.4"}, {"spotify", ":1.5"}}},
    {.name = "no_names", .owners = {}, .want = {}},
};
// clang-format on

class OnePerOwner : public testing::TestWithParam<OwnerCase>
{
};

TEST_P(OnePerOwner, NamesEachConnectionOnce)
{
    EXPECT_EQ(MprisRead::onePerOwner(GetParam().owners), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(MprisRead, OnePerOwner, testing::ValuesIn(kOwnerCases),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace
