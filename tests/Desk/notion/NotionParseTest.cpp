#include "Desk/notion/NotionParse.h"

#include "Desk/notion/NotionPageLink.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QTimeZone kZone(QByteArrayLiteral("Europe/Istanbul"));

NotionParse::Window window()
{
    return {.from = QDateTime(QDate(2026, 10, 8), QTime(0, 0), kZone),
            .to = QDateTime(QDate(2026, 10, 10), QTime(0, 0), kZone),
            .calendar = kZone};
}

NotionSource source()
{
    return {.id = QStringLiteral("ds1"),
            .name = QStringLiteral("Tasks"),
            .dates = {{.id = QStringLiteral("d1"), .name = QStringLiteral("Due")}}};
}

QByteArray answerWithPage(const char* url)
{
    return QByteArray(R"({"results": [{"object": "page", "id": "ab-cd", )") + url +
           R"("properties": {"Due": {"id": "d1", "type": "date", "date": {"start": "2026-10-08"}}}}]})";
}

} // namespace

// The page address goes to the desktop when an item opens: only https may.
TEST(NotionParse, PageAddressIsHttpsOrBuiltFromTheId)
{
    struct Case
    {
        const char* name;
        const char* url;
        const char* want;
    };
    const Case cases[] = {
        {"https_kept", R"("url": "https://www.notion.so/ab-cd-x", )",
         "https://www.notion.so/ab-cd-x"},
        {"other_scheme_replaced", R"("url": "file:///etc/passwd", )", "https://www.notion.so/abcd"},
        {"javascript_replaced", R"x("url": "javascript:alert(1)", )x",
         "https://www.notion.so/abcd"},
        {"absent_built", "", "https://www.notion.so/abcd"},
        {"not_text_built", R"("url": 7, )", "https://www.notion.so/abcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got =
            NotionParse::items(answerWithPage(c.url), source(), QStringLiteral("d1"), window());
        ASSERT_TRUE(got);
        ASSERT_EQ(got->items.size(), 1);
        ASSERT_TRUE(got->items[0].notion);
        EXPECT_EQ(got->items[0].notion->toString(), QString::fromLatin1(c.want));
    }
}

TEST(NotionParse, AnswersOfAnotherShapeReadAsNothing)
{
    const char* const answers[] = {
        "", "not json", "[]", R"({"results": 3})", R"({"results": [1]})", R"({"object": "list"})",
    };
    for (const char* a : answers) {
        SCOPED_TRACE(a);
        EXPECT_FALSE(NotionParse::search(QByteArray(a)));
        EXPECT_FALSE(NotionParse::items(QByteArray(a), source(), QStringLiteral("d1"), window()));
    }
    // an empty list is an answer, with nothing in it
    const auto empty = NotionParse::search(QByteArrayLiteral(R"({"results": []})"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->sources.isEmpty());
}

TEST(NotionParse, ArchivedPagesAndCursorWithoutMoreAreLeftOut)
{
    const QByteArray answer = R"({"has_more": false, "next_cursor": "c2", "results": [
        {"object": "page", "id": "p1", "archived": true, "properties": {
            "Due": {"id": "d1", "type": "date", "date": {"start": "2026-10-08"}}}},
        {"object": "page", "id": "p2", "properties": {
            "Due": {"id": "d1", "type": "date", "date": {"start": "2026-10-09", "end": "2026-10-07"}}}}]})";
    const auto got = NotionParse::items(answer, source(), QStringLiteral("d1"), window());
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->next);
    ASSERT_EQ(got->items.size(), 1);
    // an end day before the start day is ignored: one whole day
    EXPECT_EQ(got->items[0].start, QDateTime(QDate(2026, 10, 9), QTime(0, 0), kZone));
    EXPECT_EQ(got->items[0].end, QDateTime(QDate(2026, 10, 10), QTime(0, 0), kZone));
}

TEST(NotionPageLink, SubDomainsOfEitherDomainOpenTheApp)
{
    const QStringList domains = {QStringLiteral("notion.so"), QStringLiteral("notion.site")};
    struct Case
    {
        const char* in;
        const char* want; // nullptr: not Notion
    };
    const Case cases[] = {
        {"https://acme.notion.site/Page-1", "notion://acme.notion.site/Page-1"},
        {"https://NOTION.SO/x?p=1", "notion://notion.so/x?p=1"},
        {"http://www.notion.so/x", nullptr},
        {"https://notion.so.example.com/x", nullptr},
        {"https://mynotion.site/x", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const auto got = NotionPageLink::app(QUrl(QString::fromLatin1(c.in)), domains);
        if (!c.want) {
            EXPECT_FALSE(got);
            continue;
        }
        ASSERT_TRUE(got);
        EXPECT_EQ(got->toString(), QString::fromLatin1(c.want));
    }
}
