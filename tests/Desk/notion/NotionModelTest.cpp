// The Notion model against a fake Notion API on a loopback TLS server whose
// authority the model is handed through its test constructor.
#include "Desk/notion/NotionModel.h"

#include "NotionFake.h"
#include "base/Defaults.h"
#include "fakes/FakeKeychain.h"
#include "fakes/FakeTimeEvents.h"
#include "support/FilesHolding.h"
#include "support/Until.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using Json = NotionFake::Json;
using Kind = NotionModel::State::Kind;

void PrintTo(const NotionModel::State& s, std::ostream* os)
{
    static const char* names[] = {"off", "checking", "ready", "failed"};
    *os << names[int(s.kind)] << " \"" << s.text.toStdString() << '"';
}

namespace {

const QString kNotionModelService = QStringLiteral("com.pendrel.tamrish.notion");

NotionModel::State failed(const char* text)
{
    return NotionModel::State::failed(QString::fromUtf8(text));
}

class NotionModelTest : public testing::Test
{
protected:
    NotionFake api;
    FakeKeychain keychain;
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    FakeTimeEvents time;
    QDateTime clock{QDate(2026, 10, 8), QTime(9, 0), QTimeZone::utc()};
    bool appInstalled = false; // what the scheme check answers
    bool opens = true;         // what opening a link answers
    QList<QUrl> opened;
    std::unique_ptr<NotionModel> model;

    void SetUp() override
    {
        ASSERT_TRUE(api.server.listening());
        settings->set(QStringLiteral("desk.notion.api"), api.base());
        model = make();
    }

    std::unique_ptr<NotionModel> make(bool defaultSchemeCheck = false)
    {
        NotionServices s{.keychain = keychain,
                         .settings = *settings,
                         .time = &time,
                         .extraAuthorities = {api.server.identity().certificate},
                         .now = [this] { return clock; },
                         .zone = [] { return QTimeZone::utc(); },
                         .keepsNotion = [] { return true; },
                         .porcelain = [] { return false; },
                         .openUrl =
                             [this](const QUrl& url) {
                                 opened.append(url);
                                 return opens;
                             }};
        if (!defaultSchemeCheck)
            s.handlesScheme = [this](const QString&, QObject*, std::function<void(bool)> answer) {
                answer(appInstalled);
            };
        return std::make_unique<NotionModel>(s);
    }

    // No read runs and no key is being checked.
    bool settle()
    {
        return until([this] { return !model->reading() && model->state().kind != Kind::checking; });
    }

    void storeKey(const char* key)
    {
        keychain.stored.insert({kNotionModelService, QStringLiteral("notion")},
                               {QStringLiteral("notion"), QByteArray(key), 1});
    }

    QStringList titles() const
    {
        QStringList out;
        for (const DeskEvent& e : model->items())
            out << e.title;
        return out;
    }

    // One source "Tasks" with one page today.
    void oneSource()
    {
        api.sources = {NotionFake::dataSource("s1", "Tasks")};
        api.pages["s1"] = {NotionFake::page("p1", "Call the notary", "2026-10-08T10:00:00.000Z")};
    }
};

TEST_F(NotionModelTest, ConnectNamesWhatNotionAnswered)
{
    struct Case
    {
        const char* name;
        int status;
        QByteArray body;
        const char* want;
    };
    const Case cases[] = {
        {"refused", 401, "{}",
         "Notion refused this key — copy it again from www.notion.so/profile/integrations"},
        {"forbidden", 403, "{}", "Notion is busy — try again in a minute"},
        {"not_found", 404, "{}", "Notion is busy — try again in a minute"},
        {"slow_down", 429, R"({"message":"rate limited"})",
         "Notion is busy — try again in a minute"},
        {"message", 500, R"({"object":"error","message":"Something broke"})",
         "Notion: Something broke"},
        {"no_message", 502, "<html>bad gateway</html>", "Notion answered 502"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        api.me = {.status = c.status, .body = c.body};
        model->connect(QStringLiteral("secret_abc"));
        ASSERT_TRUE(settle());
        EXPECT_EQ(model->state(), failed(c.want));
        EXPECT_FALSE(model->hasKey());
        EXPECT_TRUE(keychain.stored.isEmpty());
    }
    EXPECT_TRUE(api.sent("POST").isEmpty()); // never past the key check
}

TEST_F(NotionModelTest, AKeyIsTrimmedAndAMalformedOneSendsNothing)
{
    for (const char* bad : {"", "  \n", "secret abc"}) {
        model->connect(QString::fromUtf8(bad));
        EXPECT_EQ(model->state(), failed("That does not look like a Notion key")) << bad;
        EXPECT_FALSE(model->reading());
    }

    oneSource();
    model->connect(QStringLiteral("  secret_abc \n"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(model->state().kind, Kind::ready);
    // the good key's users/me, search and query, and nothing for the bad ones
    EXPECT_EQ(api.server.received.size(), 3);
    EXPECT_EQ(model->workspace(), QStringLiteral("Acme"));
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Call the notary")});
    EXPECT_EQ(keychain.items(kNotionModelService).value(0).secret, "secret_abc");
}

TEST_F(NotionModelTest, EveryRequestCarriesTheKeyAndVersionAndTypesOnlyABody)
{
    oneSource();
    api.search = [](const NotionFake::Request&) {
        return NotionFake::json(NotionFake::list({{{"object", "data_source"}, {"id", "s2"}}}));
    };
    api.source = [](const QString& id) {
        return NotionFake::json(NotionFake::dataSource(id.toStdString(), "Second"));
    };
    model->connect(QStringLiteral("secret_abc"));
    ASSERT_TRUE(settle());
    ASSERT_EQ(model->state().kind, Kind::ready);

    QSet<QByteArray> kinds;
    for (const NotionFake::Request& r : api.server.received) {
        SCOPED_TRACE(r.method.toStdString() + ' ' + r.path.toStdString());
        kinds.insert(r.method + ' ' + r.path);
        EXPECT_EQ(r.headers.value("authorization"), "Bearer secret_abc");
        EXPECT_EQ(r.headers.value("notion-version"), "2025-09-03");
        if (r.method == "POST") {
            EXPECT_EQ(r.headers.value("content-type"), "application/json");
            EXPECT_FALSE(r.body.isEmpty());
        } else {
            EXPECT_FALSE(r.headers.contains("content-type"));
            EXPECT_TRUE(r.body.isEmpty());
        }
    }
    const QSet<QByteArray> want = {"GET /v1/users/me", "POST /v1/search", "GET /v1/data_sources/s2",
                                   "POST /v1/data_sources/s2/query"};
    EXPECT_EQ(kinds, want);
}

TEST_F(NotionModelTest, AFailedReadKeepsWhatIsShown)
{
    using Answer = NotionFake::Answer;
    struct Case
    {
        const char* name;
        std::optional<Answer> search; // none: the sources as before
        std::optional<Answer> query;
        const char* want;
    };
    const Case cases[] = {
        {"search_refused",
         Answer{.status = 401, .body = "{}"},
         {},
         "Notion no longer accepts the key — paste a new one, or disconnect"},
        {"search_not_json",
         Answer{.body = "<html>"},
         {},
         "Notion sent an answer Ombry cannot read"},
        {"search_other_shape",
         Answer{.body = R"({"results":{"a":1}})"},
         {},
         "Notion sent an answer Ombry cannot read"},
        {"search_unreachable_status",
         Answer{.status = 503, .body = "{}"},
         {},
         "Notion answered 503"},
        {"query_refused",
         {},
         Answer{.status = 401, .body = "{}"},
         "Notion no longer accepts the key — paste a new one, or disconnect"},
        {"query_message",
         {},
         Answer{.status = 500, .body = R"({"message":"Down for repairs"})"},
         "Notion: Down for repairs"},
    };
    oneSource();
    model->connect(QStringLiteral("secret_abc"));
    ASSERT_TRUE(settle());
    ASSERT_EQ(titles(), QStringList{QStringLiteral("Call the notary")});
    const QDateTime read = *model->lastRead();

    const auto search = api.search;
    const auto query = api.query;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        api.search = c.search ? [a = *c.search](const NotionFake::Request&) { return a; } : search;
        api.query = c.query
                        ? [a = *c.query](const QString&, const NotionFake::Request&) { return a; }
                        : query;
        clock = clock.addSecs(10);
        model->refresh(true);
        ASSERT_TRUE(settle());
        EXPECT_EQ(model->state(), failed(c.want));
        EXPECT_EQ(titles(), QStringList{QStringLiteral("Call the notary")});
        EXPECT_EQ(model->lastRead(), read);
        EXPECT_TRUE(model->hasKey());
    }
}

TEST_F(NotionModelTest, SlowDownWhileCheckingShowsReadyAndPublishesNothing)
{
    oneSource();
    api.query = [](const QString&, const NotionFake::Request&) {
        return NotionFake::Answer{.status = 429, .body = "{}"};
    };
    storeKey("secret_abc");
    model->start();
    EXPECT_EQ(model->state().kind, Kind::checking);
    ASSERT_TRUE(settle());
    EXPECT_EQ(model->state().kind, Kind::ready);
    EXPECT_TRUE(model->items().isEmpty());
    EXPECT_EQ(model->lastRead(), std::nullopt);
    EXPECT_EQ(model->sources().size(), 1); // the sources were read all the same
}

TEST_F(NotionModelTest, ASourceNotionWillNotQueryIsSkippedAndTheOthersRead)
{
    api.sources = {NotionFake::dataSource("b", "Beta"), NotionFake::dataSource("a", "alpha")};
    api.pages["b"] = {NotionFake::page("p2", "Pay rent", "2026-10-09"),
                      NotionFake::page("p3", "Visit", "2026-10-08T15:00:00.000Z")};
    api.query = [this](const QString& id, const NotionFake::Request&) {
        if (id == u"a")
            return NotionFake::Answer{.status = 404, .body = R"({"message":"not shared"})"};
        return NotionFake::json(NotionFake::list(api.pages.value(id)));
    };
    model->connect(QStringLiteral("secret_abc"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(model->state().kind, Kind::ready);
    EXPECT_EQ(model->skipped(), QStringList{QStringLiteral("alpha")});
    // sorted by start: the timed page today before the day tomorrow
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Visit"), QStringLiteral("Pay rent")}));
    // the sources by name, whatever the case
    ASSERT_EQ(model->sources().size(), 2);
    EXPECT_EQ(model->sources().at(0).name, QStringLiteral("alpha"));
}

TEST_F(NotionModelTest, ReadsStopAtTheirCapsCountedByTheServer)
{
    // every answer says there is more: 6 sources and 6 sent without properties a page
    api.search = [](const NotionFake::Request& r) {
        const std::string cursor = NotionFake::find(r.body, "start_cursor").value_or("c0");
        const int n = std::stoi(cursor.substr(1));
        QList<Json> results;
        for (int i = 0; i < 6; ++i) {
            const std::string tag = std::to_string(n) + '_' + std::to_string(i);
            results.append(NotionFake::dataSource("f" + tag, "f" + tag));
            results.append(Json{{"object", "data_source"}, {"id", "p" + tag}});
        }
        return NotionFake::json(NotionFake::list(results, 'c' + std::to_string(n + 1)));
    };
    api.source = [](const QString& id) {
        return NotionFake::json(NotionFake::dataSource(id.toStdString(), id.toStdString()));
    };
    api.query = [](const QString&, const NotionFake::Request&) {
        return NotionFake::json(NotionFake::list({}, "more"));
    };
    model->setShown(QStringLiteral("f0_0"), false); // hidden ones count toward the 25
    model->connect(QStringLiteral("secret_abc"));
    ASSERT_TRUE(settle());
    ASSERT_EQ(model->state().kind, Kind::ready);

    EXPECT_EQ(api.sent("POST", "/v1/search").size(), 5);
    EXPECT_EQ(api.sent("GET", "/v1/data_sources/").size(), 25);
    QMap<QByteArray, int> pagesPerSource;
    for (const NotionFake::Request& r : api.sent("POST", "/v1/data_sources/"))
        ++pagesPerSource[r.path];
    EXPECT_EQ(pagesPerSource.size(), 24);
    for (auto it = pagesPerSource.cbegin(); it != pagesPerSource.cend(); ++it)
        EXPECT_EQ(it.value(), 3) << it.key().toStdString();
    EXPECT_FALSE(pagesPerSource.contains("/v1/data_sources/f0_0/query"));
    EXPECT_EQ(model->sources().size(), 55); // 30 found, 25 fetched
}

TEST_F(NotionModelTest, IdsFromAnAnswerStayOnePathSegment)
{
    api.search = [](const NotionFake::Request&) {
        return NotionFake::json(NotionFake::list({{{"object", "data_source"}, {"id", "a/../b"}},
                                                  {{"object", "data_source"}, {"id", ".."}},
                                                  {{"object", "data_source"}, {"id", "."}},
                                                  NotionFake::dataSource("../users/me", "Odd")}));
    };
    model->connect(QStringLiteral("secret_abc"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(model->state().kind, Kind::ready);

    QList<QByteArray> paths;
    for (const NotionFake::Request& r : api.sent("GET", "/v1/data_sources/"))
        paths << r.path;
    for (const NotionFake::Request& r : api.sent("POST", "/v1/data_sources/"))
        paths << r.path;
    EXPECT_EQ(paths, (QList<QByteArray>{"/v1/data_sources/a%2F..%2Fb",
                                        "/v1/data_sources/..%2Fusers%2Fme/query"}));
    EXPECT_EQ(api.sent("GET", "/v1/users/me").size(), 1); // connect's own
}

TEST_F(NotionModelTest, AConnectDuringAReadPublishesNothingOfTheOldRead)
{
    api.sources = {NotionFake::dataSource("s1", "Tasks")};
    api.query = [](const QString&, const NotionFake::Request& r) {
        const bool old = r.headers.value("authorization") == "Bearer key_old";
        return NotionFake::json(NotionFake::list(
            {NotionFake::page("p1", old ? "old page" : "new page", "2026-10-08T10:00:00.000Z")}));
    };
    // the user connects a new key while the old read waits for its query
    bool connected = false;
    api.arrived = [&](const NotionFake::Request& r) {
        if (!connected && r.path.endsWith("/query")) {
            connected = true;
            model->connect(QStringLiteral("key_new"));
        }
    };
    QList<QStringList> seen;
    QObject::connect(model.get(), &NotionModel::itemsChanged, model.get(),
                     [&] { seen.append(titles()); });
    storeKey("key_old");
    model->start();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(connected);
    EXPECT_EQ(model->state().kind, Kind::ready);
    EXPECT_EQ(seen, QList<QStringList>{{QStringLiteral("new page")}});
    EXPECT_EQ(keychain.items(kNotionModelService).value(0).secret, "key_new");
}

TEST_F(NotionModelTest, DisconnectEmptiesTheAgendaAndKeepsTheChoices)
{
    api.sources = {NotionFake::dataSource("s1", "Tasks"), NotionFake::dataSource("s2", "Trips")};
    api.pages["s1"] = {NotionFake::page("p1", "Call", "2026-10-08T10:00:00.000Z")};
    api.pages["s2"] = {NotionFake::page("p2", "Fly", "2026-10-08T11:00:00.000Z", "d2")};
    model->connect(QStringLiteral("secret_abc"));
    ASSERT_TRUE(settle());
    model->setShown(QStringLiteral("s1"), false);
    ASSERT_TRUE(settle());
    model->setDate(QStringLiteral("s2"), QStringLiteral("d2"));
    ASSERT_TRUE(settle());
    ASSERT_EQ(titles(), QStringList{QStringLiteral("Fly")});

    model->disconnect();
    EXPECT_EQ(model->state().kind, Kind::off);
    EXPECT_FALSE(model->hasKey());
    EXPECT_TRUE(model->items().isEmpty());
    EXPECT_TRUE(model->sources().isEmpty());
    EXPECT_EQ(model->lastRead(), std::nullopt);
    EXPECT_TRUE(model->workspace().isEmpty());
    EXPECT_TRUE(keychain.stored.isEmpty());
    EXPECT_EQ(model->hidden(), QSet<QString>{QStringLiteral("s1")});
    EXPECT_EQ(model->dateChoice().value(QStringLiteral("s2")), QStringLiteral("d2"));

    // a new model over the same settings reads by the same choices
    api.server.received.clear();
    model = make();
    model->start();
    model->connect(QStringLiteral("secret_def"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Fly")});
    const QList<NotionFake::Request> queries = api.sent("POST", "/v1/data_sources/");
    ASSERT_EQ(queries.size(), 1);
    EXPECT_EQ(queries[0].path, "/v1/data_sources/s2/query");
    EXPECT_EQ(NotionFake::find(queries[0].body, "property"), "d2");
}

TEST_F(NotionModelTest, TheKeyringIsAskedOnlyWhenTheSettingsMayGoWithAKey)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.json"));
    model.reset();
    settings = Defaults::openFile(file); // a first start: no settings file yet
    ASSERT_TRUE(settings->isNew());
    settings->set(QStringLiteral("desk.notion.api"), api.base());
    oneSource();
    storeKey("secret_orphan"); // no start of these settings ever kept it
    model = make();
    model->start();
    EXPECT_FALSE(model->hasKey());
    EXPECT_TRUE(api.server.received.isEmpty());

    model->connect(QStringLiteral("secret_abc"));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(model->hasKey());
    model.reset();
    settings = Defaults::openFile(file); // the next start
    EXPECT_FALSE(settings->isNew());
    model = make();
    model->start();
    EXPECT_TRUE(model->hasKey());
    ASSERT_TRUE(settle());
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Call the notary")});

    model->disconnect();
    storeKey("secret_left");
    model.reset();
    settings = Defaults::openFile(file);
    model = make();
    model->start();
    EXPECT_FALSE(model->hasKey()) << "a disconnected key is never read again";

    // settings from before the mark still find their key
    model.reset();
    settings = Defaults::inMemory({{QStringLiteral("desk.notion.api"), api.base()}});
    model = make();
    model->start();
    EXPECT_TRUE(model->hasKey());
}

TEST_F(NotionModelTest, StalenessCountsOnTheInjectedClock)
{
    oneSource();
    model->connect(QStringLiteral("secret_abc"));
    ASSERT_TRUE(settle());
    const QDateTime read = clock;
    ASSERT_EQ(model->lastRead(), read);

    clock = read.addSecs(300); // not yet stale
    model->refreshIfStale();
    EXPECT_FALSE(model->reading());
    clock = read.addMSecs(300'001);
    model->refreshIfStale();
    EXPECT_TRUE(model->reading());
    ASSERT_TRUE(settle());
    EXPECT_EQ(model->lastRead(), clock);

    // failing: tries no sooner than 60 s apart
    api.query = [](const QString&, const NotionFake::Request&) {
        return NotionFake::Answer{.status = 500, .body = "{}"};
    };
    const QDateTime tried = clock.addSecs(400);
    clock = tried;
    model->refreshIfStale();
    ASSERT_TRUE(settle());
    ASSERT_EQ(model->state(), failed("Notion answered 500"));
    clock = tried.addMSecs(59'999);
    model->refreshIfStale();
    EXPECT_FALSE(model->reading());
    clock = tried.addSecs(60); // exactly 60 s is no longer too early
    model->refreshIfStale();
    EXPECT_TRUE(model->reading());
    ASSERT_TRUE(settle());
}

TEST_F(NotionModelTest, TheSourcesAreSearchedAgainOnlyWhenOld)
{
    oneSource();
    model->connect(QStringLiteral("secret_abc"));
    ASSERT_TRUE(settle());
    ASSERT_EQ(api.sent("POST", "/v1/search").size(), 1);
    clock = clock.addSecs(1800);
    model->refresh(false);
    ASSERT_TRUE(settle());
    EXPECT_EQ(api.sent("POST", "/v1/search").size(), 1);
    clock = clock.addSecs(1);
    model->refresh(false);
    ASSERT_TRUE(settle());
    EXPECT_EQ(api.sent("POST", "/v1/search").size(), 2);
    EXPECT_EQ(api.sent("POST", "/v1/data_sources/").size(), 3);
}

TEST_F(NotionModelTest, ANewDayReadsTheNewDaysWindow)
{
    oneSource();
    storeKey("secret_abc");
    model->start();
    ASSERT_TRUE(settle());
    ASSERT_EQ(titles(), QStringList{QStringLiteral("Call the notary")});

    clock = QDateTime(QDate(2026, 10, 9), QTime(0, 0, 1), QTimeZone::utc());
    time.newDay();
    EXPECT_TRUE(model->reading());
    ASSERT_TRUE(settle());
    const QList<NotionFake::Request> queries = api.sent("POST", "/v1/data_sources/");
    ASSERT_EQ(queries.size(), 2);
    // a day wider than today and tomorrow on each side
    EXPECT_EQ(NotionFake::find(queries[1].body, "on_or_after"), "2026-10-08");
    EXPECT_EQ(NotionFake::find(queries[1].body, "before"), "2026-10-12");
    EXPECT_TRUE(model->items().isEmpty()); // yesterday's page is out of the window
}

TEST_F(NotionModelTest, AServerOfAnotherAuthorityNeverSeesTheKey)
{
    NotionFake other; // its own authority, which the model was not given
    settings->set(QStringLiteral("desk.notion.api"), other.base());
    model->connect(QStringLiteral("secret_zzz"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(model->state().kind, Kind::failed);
    EXPECT_TRUE(model->state().text.startsWith(QStringLiteral("Notion could not be reached (")))
        << model->state().text.toStdString();
    EXPECT_FALSE(model->hasKey());
    EXPECT_TRUE(keychain.stored.isEmpty());

    storeKey("secret_zzz");
    model = make();
    model->start();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(model->state().text.startsWith(QStringLiteral("Notion could not be reached (")));
    EXPECT_TRUE(other.server.received.isEmpty());
}

TEST_F(NotionModelTest, AnAddressThatIsNotHttpsSendsNothing)
{
    for (const QString& base :
         {QStringLiteral("http://127.0.0.1:%1/v1/").arg(api.server.url({}).port()),
          QStringLiteral("ftp://127.0.0.1/v1/"), QStringLiteral("not an address")}) {
        SCOPED_TRACE(base.toStdString());
        settings->set(QStringLiteral("desk.notion.api"), base);
        model->connect(QStringLiteral("secret_abc"));
        ASSERT_TRUE(settle());
        EXPECT_EQ(model->state(), failed("Bad Notion address"));
    }
    storeKey("secret_abc");
    model = make();
    model->start();
    ASSERT_TRUE(settle());
    EXPECT_EQ(model->state(), failed("Bad Notion address"));
    EXPECT_TRUE(api.server.received.isEmpty());
}

TEST_F(NotionModelTest, OpenPrefersTheAppAndFallsBackToTheWeb)
{
    struct Case
    {
        const char* name;
        std::optional<QUrl> page;
        bool app;
        bool opens;
        QList<QUrl> want;
    };
    const QUrl web(QStringLiteral("https://www.notion.so/Call-p1"));
    const QUrl link(QStringLiteral("notion://www.notion.so/Call-p1"));
    const QUrl elsewhere(QStringLiteral("https://example.com/notion.so/p1"));
    const Case cases[] = {
        {"no_page", std::nullopt, true, true, {}},
        {"app", web, true, true, {link}},
        {"no_app", web, false, true, {web}},
        {"app_fails", web, true, false, {link, web}},
        {"not_notion", elsewhere, true, true, {elsewhere}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        appInstalled = c.app;
        opens = c.opens;
        DeskEvent event;
        event.notion = c.page;
        model->open(event);
        EXPECT_EQ(opened, c.want);
    }
}

// Sets environment variables for one test and gives the old values back.
class EnvGuard
{
public:
    void set(const char* name, const std::optional<QByteArray>& value)
    {
        m_old.append(
            {name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~EnvGuard()
    {
        for (const auto& [name, value] : m_old)
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
    }

private:
    QList<std::pair<const char*, std::optional<QByteArray>>> m_old;
};

TEST_F(NotionModelTest, TheAppIsFoundThroughTheDesktopsSchemeHandler)
{
    // xdg-mime's generic search, over the test's own folders only
    EnvGuard env;
    for (const char* name :
         {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        env.set(name, std::nullopt);
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    env.set("XDG_DATA_DIRS", QFile::encodeName(data + QStringLiteral("/none")));
    model = make(true);
    DeskEvent event;
    event.notion = QUrl(QStringLiteral("https://www.notion.so/p1"));

    model->open(event);
    ASSERT_TRUE(until([this] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QList<QUrl>{*event.notion});

    QDir().mkpath(data + QStringLiteral("/applications"));
    QFile entry(data + QStringLiteral("/applications/notion-test.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=N\nExec=true %u\n"
                "MimeType=x-scheme-handler/notion;\n");
    entry.close();
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    QDir().mkpath(config);
    QFile apps(config + QStringLiteral("/mimeapps.list"));
    ASSERT_TRUE(apps.open(QIODevice::WriteOnly));
    apps.write("[Default Applications]\nx-scheme-handler/notion=notion-test.desktop\n");
    apps.close();

    opened.clear();
    model->open(event);
    ASSERT_TRUE(until([this] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("notion://www.notion.so/p1"))});
    QFile::remove(apps.fileName());
}

TEST_F(NotionModelTest, WithoutASecretServiceConnectFailsAndNoFileHoldsTheKey)
{
    // the real keyring client, on no session bus at all
    const std::unique_ptr<Keychain> none = Keychain::createSystem();
    oneSource();
    model = std::make_unique<NotionModel>(
        NotionServices{.keychain = *none,
                       .settings = *settings,
                       .extraAuthorities = {api.server.identity().certificate},
                       .now = [this] { return clock; },
                       .keepsNotion = [] { return true; },
                       .porcelain = [] { return false; }});
    model->connect(QStringLiteral("secret_nokeyring_777"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(model->state().kind, Kind::failed);
    EXPECT_TRUE(
        model->state().text.startsWith(QStringLiteral("The key could not go to the keyring (")))
        << model->state().text.toStdString();
    EXPECT_FALSE(model->hasKey());
    EXPECT_TRUE(api.sent("POST").isEmpty()); // nothing is read with a key that was not kept
    // HOME and the XDG folders beside it
    EXPECT_EQ(filesHolding(QDir::homePath() + QStringLiteral("/.."), "secret_nokeyring_777"),
              QStringList());
}

} // namespace
