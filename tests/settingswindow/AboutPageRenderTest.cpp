#include "base/Defaults.h"
#include "pills/TovoPills.h"
#include "platform/HttpClient.h"
#include "settingswindow/AboutPage.h"
#include "settingswindow/PageView.h"
#include "settingswindow/SettingsView.h"
#include "settingswindow/SettingsWindow.h"
#include "support/Render.h"
#include "support/TlsServer.h"
#include "support/Until.h"
#include "support/WidgetText.h"
#include "ui/SettingsKit.h"
#include "update/InstallCopy.h"
#include "update/InstallRules.h"
#include "update/Updater.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct PaintCount : QObject
{
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// The page against an updater of its own on a loopback site.
class AboutPageRender : public testing::Test
{
protected:
    AboutPageRender()
    {
        defaults = Defaults::openFile(dir.filePath(QStringLiteral("settings.json")));
        updater = std::make_unique<Updater>(Updater::Setup{
            .trust = {server.url(QString()).toString(), {}},
            .http = &client,
            .defaults = defaults.get(),
            .pills = &pills,
            .root = QString(),
            .currentBuild = 2610091529,
        });
    }
    ~AboutPageRender() override { QFile::remove(targetBundle()); }

    static QString targetBundle()
    {
        return InstallRules::target() + QStringLiteral("/bundle.json");
    }

    std::unique_ptr<AboutPage> page()
    {
        auto p = std::make_unique<AboutPage>(
            PageView::face(SettingsPage::about),
            AboutPage::Services{.updater = updater.get(), .install = &install});
        p->resize(720, 900);
        return p;
    }

    void keep(AboutPage& p, const char* name)
    {
        p.setAttribute(Qt::WA_DontShowOnScreen);
        p.show();
        p.resize(720, 1100);
        showPending();
        EXPECT_TRUE(keepRender(paintAt2(p, Qt::white), QString::fromLatin1(name)));
    }

    QTemporaryDir dir;
    TlsServer server;
    HttpClient client{server.identity().clientTrust()};
    TovoPills pills;
    std::unique_ptr<Defaults> defaults;
    std::unique_ptr<Updater> updater;
    InstallCopy install;
};

TEST_F(AboutPageRender, EachBannerAndTheProblem)
{
    {
        auto p = page();
        const QStringList texts = shownTexts(*p);
        EXPECT_TRUE(texts.contains(QStringLiteral("You are running a copy outside Applications")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Install in Applications")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Not checked yet")));
        keep(*p, "about-offer-install");
    }
    QDir().mkpath(InstallRules::target());
    QFile bundle(targetBundle());
    ASSERT_TRUE(bundle.open(QIODevice::WriteOnly));
    bundle.write(R"({"CFBundleVersion":"9999999999"})");
    bundle.close();
    {
        auto p = page();
        const QStringList texts = shownTexts(*p);
        EXPECT_TRUE(texts.contains(QStringLiteral("Applications has a newer Ombry")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Open it instead")));
        EXPECT_TRUE(std::any_of(texts.cbegin(), texts.cend(), [](const QString& t) {
            return t.endsWith(QStringLiteral("; the one in Applications is build 9999999999."));
        }));
        install.setRelaunchProblem();
        EXPECT_TRUE(shownLabel(*p, QStringLiteral("Installed. Quit Ombry and open it from "
                                                  "Applications.")));
        keep(*p, "about-open-newer-problem");
    }
}

// Both update rows come from one reading of the last check.
TEST_F(AboutPageRender, TheUpdateRowsTellOneStoryBeforeAndAfterAFailedCheck)
{
    auto p = page();
    const auto rows = [&] { return shownTexts(*p).filter(QStringLiteral("Not checked yet")); };
    EXPECT_EQ(rows().size(), 2) << "the host row's trailing text and the check row's title";
    server.answer("/version.json", {.status = 404});
    updater->check();
    ASSERT_TRUE(until([&] { return updater->problem().has_value() && !updater->busy(); }));
    const QStringList texts = shownTexts(*p);
    EXPECT_TRUE(rows().isEmpty()) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(*updater->problem()));
    EXPECT_TRUE(texts.contains(QStringLiteral("Couldn't check")));
    keep(*p, "about-check-failed");
}

TEST_F(AboutPageRender, AnAvailableUpdateShowsOnThePageAndInTheSidebar)
{
    AboutBadge::wire(*updater, install);
    SettingsWindow::shared().show(SettingsPage::about);
    const auto badge = [] { return SettingsWindow::shared().aboutBadge(); };
    EXPECT_EQ(badge(), QStringLiteral("Test copy"));
    auto p = page();
    // the sidebar's paints from here on: only the change hook asks for one
    QWidget* sidebar = SettingsWindow::shared().view()->sidebar()->viewport();
    PaintCount paints;
    QCoreApplication::processEvents();
    sidebar->installEventFilter(&paints);
    server.answer("/version.json",
                  {.body = R"({"version":"2026.10.9","build":2610091530,)"
                           R"("zip":"/download/Ombry.zip","dmg":"/download/Ombry.dmg"})"});
    updater->check();
    ASSERT_TRUE(until([&] { return updater->available().has_value(); }));
    EXPECT_EQ(badge(), QStringLiteral("Update"));
    EXPECT_TRUE(until([&] { return paints.count > 0; }, 5000)) << "the row was not redrawn";
    const QStringList texts = shownTexts(*p);
    EXPECT_TRUE(texts.contains(QStringLiteral("Ombry 2026.10.9 is ready")))
        << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Download")));
    keep(*p, "about-update-available");
    if (QWidget* w = SettingsWindow::shared().window()) {
        EXPECT_TRUE(keepRender(paintAt2(*w, Qt::white), QStringLiteral("about-sidebar-update")));
    }
    // the shared window as other tests expect it: closed, without a badge
    SettingsWindow::shared().aboutBadge = {};
    if (QWidget* w = SettingsWindow::shared().window())
        w->hide();
}

} // namespace
