#include "Desk/nearby/NearbyRules.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using NearbyRules::Header;

Header fileHeader()
{
    return Header{.kind = QStringLiteral("file"),
                  .from = QStringLiteral("abcdefghij"),
                  .name = QStringLiteral("Papa"),
                  .token = QStringLiteral("T"),
                  .file = QStringLiteral("plan.pdf"),
                  .size = 1234};
}

// A header whose compact JSON is exactly `bytes` long, padded in its name.
Header headerOfJson(int bytes)
{
    Header h = fileHeader();
    const int base = int(NearbyRules::frame(h)->size()) - 4;
    h.name += QString(bytes - base, u'x');
    return h;
}

TEST(NearbyFrame, TheHeaderMayFillExactly4096Bytes)
{
    const std::optional<QByteArray> full = NearbyRules::frame(headerOfJson(4096));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->size(), 4100);
    EXPECT_EQ(NearbyRules::length(*full), 4096);
    EXPECT_FALSE(NearbyRules::frame(headerOfJson(4097)));
}

TEST(NearbyFrame, ALengthThatIsNotFiniteCannotBeSent)
{
    Header h = fileHeader();
    h.seconds = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(NearbyRules::frame(h));
}

TEST(NearbyFrame, LengthsOutside1To4096AreRefused)
{
    struct Case
    {
        const char* hex;
        std::optional<int> want;
    };
    const Case cases[] = {
        {"00000000", std::nullopt}, {"00000001", 1},
        {"00001000", 4096},         {"00001001", std::nullopt},
        {"ffffffff", std::nullopt}, {"000010", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(NearbyRules::length(QByteArray::fromHex(c.hex)), c.want);
    }
}

TEST(NearbyHeader, EveryKeyIsRequiredWithItsJsonType)
{
    const char* good = R"({"v":1,"kind":"file","from":"abcdefghij","name":"Papa","token":"T",)"
                       R"("file":"plan.pdf","size":1234,"seconds":0})";
    ASSERT_EQ(NearbyRules::decode(good), fileHeader());
    struct Case
    {
        const char* name;
        const char* json;
        bool decodes;
    };
    const Case cases[] = {
        {"keys_in_another_order_and_escapes",
         R"({"seconds":0.0,"size":1234,"file":"plan.pdf","token":"\u0054","name":"Papa",)"
         R"("from":"abcdefghij","kind":"file","v":1})",
         true},
        {"a_key_missing",
         R"({"v":1,"kind":"file","from":"abcdefghij","name":"Papa","token":"T","size":1,"seconds":0})",
         false},
        {"size_with_a_fraction",
         R"({"v":1,"kind":"file","from":"a","name":"P","token":"T","file":"f","size":1.5,"seconds":0})",
         false},
        {"size_past_64_bits",
         R"({"v":1,"kind":"file","from":"a","name":"P","token":"T","file":"f",)"
         R"("size":18446744073709551615,"seconds":0})",
         false},
        {"size_as_text",
         R"({"v":1,"kind":"file","from":"a","name":"P","token":"T","file":"f","size":"1","seconds":0})",
         false},
        {"token_as_number",
         R"({"v":1,"kind":"file","from":"a","name":"P","token":7,"file":"f","size":1,"seconds":0})",
         false},
        {"seconds_as_null",
         R"({"v":1,"kind":"clip","from":"a","name":"P","token":"T","file":"","size":1,"seconds":null})",
         false},
        {"an_array", R"([1,2])", false},
        {"not_json", R"({"v":1,)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NearbyRules::decode(c.json).has_value(), c.decodes);
    }
}

TEST(NearbyServiceName, NamesAreCutByGraphemeUnder64Bytes)
{
    const QString id = QStringLiteral("abcdefghij");
    const QString accented = QStringLiteral("Ordinateur d’Élodie 😀👩‍💻 ").repeated(6);
    for (const QString& name : {accented, QStringLiteral("é").repeated(100)}) {
        const QString service = NearbyRules::serviceName(id, name);
        SCOPED_TRACE(service.toStdString());
        EXPECT_LT(service.toUtf8().size(), 64);
        EXPECT_GE(service.toUtf8().size(), 52); // one grapheme at a time: at most 11 bytes
        const auto back = NearbyRules::parse(service);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->first, id);
        EXPECT_TRUE(name.startsWith(back->second)); // no half character at the end
    }
    const auto barred = NearbyRules::parse(NearbyRules::serviceName(id, QStringLiteral("a|b")));
    ASSERT_TRUE(barred);
    EXPECT_EQ(barred->second, QStringLiteral("a b"));
}

TEST(NearbyServiceName, ParseKeepsBarsAfterTheSecondAndNamesAnEmptyOneMac)
{
    struct Case
    {
        const char* instance;
        std::optional<std::pair<QString, QString>> want;
    };
    const Case cases[] = {
        {"OM1|abcdefghij|", std::pair{QStringLiteral("abcdefghij"), QStringLiteral("Computer")}},
        {"OM1|abcdefghij|a|b|c", std::pair{QStringLiteral("abcdefghij"), QStringLiteral("a|b|c")}},
        {"OM1|abcdef|x", std::pair{QStringLiteral("abcdef"), QStringLiteral("x")}},
        {"OM1|abcde|x", std::nullopt},
        {"om1|abcdefghij|x", std::nullopt},
        {"OM1|abcdefghij", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instance);
        EXPECT_EQ(NearbyRules::parse(QString::fromUtf8(c.instance)), c.want);
    }
}

TEST(NearbyTrust, OnlyAnEntryOfNameAndTheExactToken)
{
    const Header h = fileHeader();
    struct Case
    {
        const char* name;
        NearbyRules::PairTable table;
        bool trusted;
    };
    const Case cases[] = {
        {"empty_table", {}, false},
        {"one_string", {{h.from, {QStringLiteral("T")}}}, false},
        {"three_strings",
         {{h.from, {QStringLiteral("Papa"), h.token, QStringLiteral("x")}}},
         false},
        {"empty_token", {{h.from, {QStringLiteral("Papa"), QString()}}}, false},
        {"longer_token", {{h.from, {QStringLiteral("Papa"), QStringLiteral("TT")}}}, false},
        {"exact", {{h.from, {QStringLiteral("Papa"), h.token}}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NearbyRules::trusted(h, c.table), c.trusted);
    }
    Header blank = h;
    blank.token.clear();
    EXPECT_FALSE(NearbyRules::trusted(blank, {{h.from, {QStringLiteral("Papa"), QString()}}}));
}

TEST(NearbyClose, TheMeanOfTheLastFiveReadings)
{
    EXPECT_TRUE(NearbyRules::close({-60, -64}));  // exactly -62
    EXPECT_FALSE(NearbyRules::close({-60, -65})); // -62.5
    EXPECT_TRUE(NearbyRules::close({-90, -90, -90, -50, -50, -50, -50, -50}));
    EXPECT_FALSE(NearbyRules::close({}));
}

TEST(NearbyEdge, TwoPointsInsideTheOuterEdge)
{
    const QList<QRectF> screens{QRectF(-1920, 0, 1920, 1080), QRectF(0, 0, 1512, 982)};
    EXPECT_TRUE(NearbyRules::atEdge(1510, screens, QStringLiteral("right")));
    EXPECT_FALSE(NearbyRules::atEdge(1509.9, screens, QStringLiteral("right")));
    EXPECT_TRUE(NearbyRules::atEdge(1511, screens, QStringLiteral("Left"))); // not "left": right
    EXPECT_TRUE(NearbyRules::atEdge(-1918, screens, QStringLiteral("left")));
    EXPECT_FALSE(NearbyRules::atEdge(0, {}, QStringLiteral("left")));
}

TEST(NearbySafeName, NamesThatCouldHurtAFolder)
{
    const QString emoji = QStringLiteral("😀").repeated(100);
    const QString accented = QStringLiteral("é😀").repeated(50); // 100 characters, 300 bytes
    struct Case
    {
        const char* name;
        QString in;
        QString want;
    };
    const Case cases[] = {
        {"nul_inside", QStringLiteral("plan") + QChar(0) + QStringLiteral(".pdf"),
         QStringLiteral("plan.pdf")},
        {"bell_and_newline", QStringLiteral("a\u0007b\nc.txt"), QStringLiteral("abc.txt")},
        {"delete_char", QStringLiteral("x\u007f.txt"), QStringLiteral("x.txt")},
        {"colon", QStringLiteral("10:30 notes"), QStringLiteral("10-30 notes")},
        {"trailing_slash", QStringLiteral("folder/sub/"), QStringLiteral("sub")},
        {"dots_and_blanks_at_the_ends", QStringLiteral(" . a . b . "), QStringLiteral("a . b")},
        {"only_dots", QStringLiteral("..."), QStringLiteral("file")},
        {"parent_folder", QStringLiteral(".."), QStringLiteral("file")},
        {"first_120_characters", QString(200, u'a'), QString(120, u'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NearbyRules::safeName(c.in), c.want);
    }
    // long in bytes: cut to about 200, whole graphemes, the extension kept
    for (const QString& in : {emoji + QStringLiteral(".pdf"), accented + QStringLiteral(".pdf")}) {
        const QString out = NearbyRules::safeName(in);
        SCOPED_TRACE(out.toStdString());
        EXPECT_LE(out.toUtf8().size(), 200);
        EXPECT_GE(out.toUtf8().size(), 190);
        EXPECT_TRUE(out.endsWith(QStringLiteral(".pdf")));
        EXPECT_TRUE(in.startsWith(out.chopped(4)));
    }
}

TEST(NearbyDirection, MarksThatReorderANameAreGoneBeforeItIsCutStoredOrShown)
{
    const char16_t marks[] = {0x061c, 0x200e, 0x200f, 0x202a, 0x202b, 0x202c,
                              0x202d, 0x202e, 0x2066, 0x2067, 0x2068, 0x2069};
    for (const char16_t mark : marks) {
        const QString m(QChar{mark});
        SCOPED_TRACE(QString::number(mark, 16).toStdString());
        EXPECT_EQ(NearbyRules::safeName(m + QStringLiteral("txt.exe")), QStringLiteral("txt.exe"));
        Header sent = fileHeader();
        sent.name = m + QStringLiteral("Papa");
        const auto got = NearbyRules::decode(NearbyRules::frame(sent)->mid(4));
        ASSERT_TRUE(got);
        EXPECT_EQ(got->name, QStringLiteral("Papa"));
        const auto browsed = NearbyRules::parse(QStringLiteral("OM1|abcdefghij|Pa") + m + "pa");
        ASSERT_TRUE(browsed);
        EXPECT_EQ(browsed->second, QStringLiteral("Papa"));
    }
    const QString family = QStringLiteral("👩\u200D👧.png"); // the joiner makes one emoji
    EXPECT_EQ(NearbyRules::safeName(family), family);
    EXPECT_EQ(NearbyRules::safeName(QString(10, QChar(0x202e)) + QString(200, u'a')),
              QString(120, u'a'))
        << "the marks go before the cut to 120 characters";
}

TEST(NearbyID, TenLettersOfTheAlphabetDrawnAfresh)
{
    std::set<QString> ids;
    for (int i = 0; i < 200; ++i) {
        const QString id = NearbyRules::newID();
        ASSERT_EQ(id.size(), 10);
        for (const QChar c : id)
            ASSERT_TRUE(QByteArray(NearbyRules::idAlphabet).contains(char(c.unicode())));
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 200u);
}

TEST(NearbyPairTable, AnyOtherShapeReadsAsEmpty)
{
    const QVariantMap good{
        {QStringLiteral("abcdefghij"), QVariantList{QStringLiteral("Papa"), QStringLiteral("T")}},
        {QStringLiteral("kkkkkkkkkk"), QVariantList{}}};
    const NearbyRules::PairTable table = NearbyRules::pairTable(good);
    EXPECT_EQ(table.value(QStringLiteral("abcdefghij")),
              QStringList({QStringLiteral("Papa"), QStringLiteral("T")}));
    EXPECT_EQ(NearbyRules::pairTable(NearbyRules::stored(table)), table);
    const QVariantMap number{{QStringLiteral("a"), QVariantList{QStringLiteral("Papa"), 7}}};
    const QVariantMap text{{QStringLiteral("a"), QStringLiteral("Papa")}};
    EXPECT_TRUE(NearbyRules::pairTable(number).isEmpty());
    EXPECT_TRUE(NearbyRules::pairTable(text).isEmpty());
    EXPECT_TRUE(NearbyRules::pairTable(QVariantList{}).isEmpty());
}

} // namespace
