// The "Claude sessions" sheet offscreen: PNG files beside the test binary
// (renders/lane/) for the three states, and what each shows and does.
#include "Desk/lane/AILaneSheet.h"

#include "Desk/lane/AILane.h"
#include "Desk/lane/AILaneWindow.h"
#include "Desk/lane/ClaudeHooks.h"
#include "support/WidgetText.h"
#include "ui/Inks.h"
#include "ui/SheetKit.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QDateTime kAILaneSheetNow = QDateTime::fromSecsSinceEpoch(1791450000, Qt::UTC);

void render(QWidget& sheet, const char* name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/renders/lane");
    QDir().mkpath(dir);
    sheet.resize(520, 520);
    sheet.setAttribute(Qt::WA_DontShowOnScreen);
    sheet.show();
    showPending();
    QImage image(sheet.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(sheet.palette().color(QPalette::Window));
    sheet.render(&image);
    EXPECT_TRUE(image.save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png")));
}

LaneSession session(const char* id, const char* folder, LaneSession::State state, qint64 ago,
                    std::optional<QString> term)
{
    return LaneSession{.id = QString::fromLatin1(id),
                       .folder = QString::fromLatin1(folder),
                       .state = state,
                       .term = std::move(term),
                       .since = kAILaneSheetNow.addSecs(-ago),
                       .lastTool = std::nullopt,
                       .last = kAILaneSheetNow.addSecs(-ago)};
}

struct SheetRig
{
    QTemporaryDir root;
    AILane lane{AILane::Seams{.folder = root.filePath(QStringLiteral("claude"))}};
    bool installed = false;
    bool veiled = false;
    bool tovoOn = false;
    QStringList copied;
    QStringList shown;
    QList<QUrl> opened;
    std::unique_ptr<AILaneSheet> sheet;

    SheetRig()
    {
        lane.hooks.tovoOn = [this] { return tovoOn; };
        lane.hooks.webURL = [](const QString& fragment) -> std::optional<QUrl> {
            return QUrl(QStringLiteral("https://kesh.tail.ts.net/") + fragment);
        };
    }
    AILaneSheet& make()
    {
        AILaneSheet::Services s;
        s.lane = &lane;
        s.veiled = [this] { return veiled; };
        s.installed = [this] { return installed; };
        s.copy = [this](const QString& text) { copied << text; };
        s.showTerminal = [this](const QString& id) { shown << id; };
        s.openUrl = [this](const QUrl& url) { opened << url; };
        s.now = [] { return kAILaneSheetNow; };
        sheet = std::make_unique<AILaneSheet>(s);
        return *sheet;
    }
    QPushButton* button(const QString& title) const
    {
        showPending();
        for (QPushButton* b : sheet->findChildren<QPushButton*>())
            if (b->isVisibleTo(sheet.get()) && b->text() == title)
                return b;
        return nullptr;
    }
    int count(const QString& text) const { return int(shownTexts(*sheet).count(text)); }
    bool has(const char* name) const
    {
        showPending();
        const QWidget* w = sheet->findChild<QWidget*>(QString::fromLatin1(name));
        return w && w->isVisibleTo(sheet.get());
    }
};

LaneMissionsDTO missions(int recent)
{
    LaneMissionsDTO dto;
    dto.running = LaneMissionsDTO::Running{QStringLiteral("r"), std::nullopt,
                                           kAILaneSheetNow.addSecs(750).toString(Qt::ISODate)};
    dto.queued = LaneMissionsDTO::Count{3};
    dto.drafts = LaneMissionsDTO::Count{2};
    for (int i = 0; i < recent; ++i)
        dto.recent.push_back({QStringLiteral("m%1").arg(i), QStringLiteral("Contract %1").arg(i),
                              i == 0 ? QStringLiteral("echouee") : QStringLiteral("terminee"),
                              std::nullopt});
    return dto;
}

} // namespace

TEST(AILaneSheet, SetupBoxWhileTheBlockIsNotInstalled)
{
    SheetRig r;
    AILaneSheet& sheet = r.make();
    render(sheet, "lane-setup");
    EXPECT_EQ(r.count(QStringLiteral("Claude Code does not tell Ombry anything yet.")), 1);
    EXPECT_TRUE(r.has("setupBox"));
    EXPECT_EQ(r.count(ClaudeHooks::block()), 1);
    EXPECT_EQ(r.count(QStringLiteral("Copied")), 0);

    QPushButton* copy = r.button(QStringLiteral("Copy the block"));
    ASSERT_TRUE(copy);
    copy->click();
    EXPECT_EQ(r.copied, QStringList{ClaudeHooks::block()});
    EXPECT_TRUE(sheet.copied());
    EXPECT_EQ(r.count(QStringLiteral("Copied")), 1);

    // pasted and saved: the box goes at the next layout
    r.installed = true;
    sheet.rebuild();
    EXPECT_FALSE(r.has("setupBox"));
    EXPECT_EQ(r.count(QStringLiteral("No Claude Code session right now.")), 1);
}

TEST(AILaneSheet, SessionsNewestFirstWithShowOnlyForKnownTerminals)
{
    SheetRig r;
    r.installed = true;
    r.lane.setSessions({
        {"a", session("a", "shop", LaneSession::Idle{}, 3000, QStringLiteral("xterm"))},
        {"b", session("b", "notch", LaneSession::NeedsYou{QStringLiteral("Allow edit of main.c?")},
                      10, QStringLiteral("vscode"))},
        {"c", session("c", "site", LaneSession::Done{}, 600, QStringLiteral("WezTerm"))},
    });
    AILaneSheet& sheet = r.make();
    render(sheet, "lane-sessions");
    const QStringList texts = shownTexts(sheet);
    const qsizetype notch = texts.indexOf(QStringLiteral("notch"));
    const qsizetype site = texts.indexOf(QStringLiteral("site"));
    const qsizetype shop = texts.indexOf(QStringLiteral("shop"));
    ASSERT_GE(notch, 0);
    EXPECT_LT(notch, site);
    EXPECT_LT(site, shop);
    EXPECT_EQ(r.count(QStringLiteral("Allow edit of main.c?")), 1);
    // the session that needs the user comes first, in the ripe ink
    const QLabel* dot = sheet.findChild<QLabel*>(QStringLiteral("stateDot"));
    ASSERT_TRUE(dot);
    const QImage dotImage = dot->pixmap().toImage();
    EXPECT_EQ(dotImage.pixelColor(dotImage.rect().center()).rgb(), TovoInk::ripe().rgb());
    EXPECT_EQ(r.count(QStringLiteral("finished")), 1);
    EXPECT_EQ(r.count(QStringLiteral("Show")), 2); // not for xterm
    EXPECT_FALSE(r.has("setupBox"));
    EXPECT_EQ(r.count(QStringLiteral("TOVO on ") + AILaneSheet::serverName()), 0);

    r.button(QStringLiteral("Show"))->click();
    EXPECT_EQ(r.shown, QStringList{QStringLiteral("com.microsoft.VSCode")});

    // a session that ends leaves the sheet at once
    r.lane.setSessions({});
    EXPECT_EQ(r.count(QStringLiteral("notch")), 0);
}

TEST(AILaneSheet, MissionsWhileThePlatformIsOn)
{
    SheetRig r;
    r.installed = true;
    r.tovoOn = true;
    r.lane.setMissions(missions(8));
    r.lane.setMissionNote(QStringLiteral("Server not updated yet"));
    AILaneSheet& sheet = r.make();
    render(sheet, "lane-missions");
    EXPECT_EQ(r.count(QStringLiteral("TOVO on ") + AILaneSheet::serverName()), 1);
    EXPECT_EQ(r.count(QStringLiteral("Server not updated yet")), 1);
    EXPECT_EQ(r.count(QStringLiteral("Working on a mission · times out in 12 min")), 1);
    EXPECT_EQ(r.count(QStringLiteral("3 queued · 2 drafts waiting for your OK")), 1);
    EXPECT_EQ(r.count(QStringLiteral("failed")), 1);
    EXPECT_EQ(r.count(QStringLiteral("done")), 5); // six of the eight
    r.button(QStringLiteral("Open the AI page in TOVO"))->click();
    EXPECT_EQ(r.opened, QList<QUrl>{QUrl(QStringLiteral("https://kesh.tail.ts.net/#inbox"))});

    // under the veil every title reads "Mission"; switched off, no section
    r.veiled = true;
    sheet.rebuild();
    showPending();
    int titled = 0;
    for (const ElidedLabel* l : sheet.findChildren<ElidedLabel*>())
        if (l->isVisibleTo(&sheet))
            titled += l->text() == QStringLiteral("Mission") ? 1 : 100;
    EXPECT_EQ(titled, 6);
    r.tovoOn = false;
    sheet.rebuild();
    EXPECT_EQ(r.count(QStringLiteral("TOVO on ") + AILaneSheet::serverName()), 0);
    EXPECT_EQ(r.count(QStringLiteral("failed")), 0);
}

TEST(AILaneSheet, QueueAndRunningLines)
{
    const auto with = [](std::optional<qint64> queued, std::optional<qint64> drafts) {
        LaneMissionsDTO dto;
        if (queued)
            dto.queued = LaneMissionsDTO::Count{*queued};
        if (drafts)
            dto.drafts = LaneMissionsDTO::Count{*drafts};
        return dto;
    };
    struct Case
    {
        const char* name;
        LaneMissionsDTO missions;
        std::optional<QString> want;
    };
    const Case cases[] = {
        {"queued_only", with(3, std::nullopt), QStringLiteral("3 queued")},
        {"one_draft", with(std::nullopt, 1), QStringLiteral("1 draft waiting for your OK")},
        {"both", with(3, 2), QStringLiteral("3 queued · 2 drafts waiting for your OK")},
        {"zero_counts", with(0, 0), std::nullopt},
        {"absent", with(std::nullopt, std::nullopt), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AILaneSheet::queueLine(c.missions), c.want);
    }
    LaneMissionsDTO idle;
    EXPECT_EQ(AILaneSheet::runningLine(idle, kAILaneSheetNow), QStringLiteral("Nothing running"));
    idle.running = LaneMissionsDTO::Running{};
    EXPECT_EQ(AILaneSheet::runningLine(idle, kAILaneSheetNow),
              QStringLiteral("Working on a mission"));
}

TEST(AILaneWindow, OneKeptWindowWhoseCloseStopsTheMissionsPoll)
{
    AILaneWindow::show();
    QWidget* window = AILaneWindow::window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Claude sessions"));
    EXPECT_EQ(window->size(), QSize(520, 520));
    EXPECT_TRUE(window->findChild<AILaneSheet*>());
    EXPECT_TRUE(AILane::shared().windowLoopRunning());
    window->close();
    EXPECT_FALSE(AILane::shared().windowLoopRunning());
    AILaneWindow::show();
    EXPECT_EQ(AILaneWindow::window(), window);
    EXPECT_TRUE(AILane::shared().windowLoopRunning());
    window->close();
}
