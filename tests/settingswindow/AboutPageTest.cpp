// The About page's headless self-test run against real children: the
// product itself, one that never exits, one that cannot start.
#include "settingswindow/AboutPage.h"

#include "settingswindow/PageView.h"
#include "support/Until.h"
#include "ui/SettingsKit.h"
#include "update/InstallCopy.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString runTo(AboutPage& page, int limitMs)
{
    auto* run = page.findChild<QPushButton*>(QStringLiteral("runSelfTest"));
    EXPECT_TRUE(run);
    if (!run)
        return {};
    run->click();
    EXPECT_TRUE(page.running());
    // a second tap while it runs starts nothing
    page.run();
    EXPECT_TRUE(until([&] { return !page.running(); }, limitMs));
    const auto* shown = page.findChild<QLabel*>(QStringLiteral("selfTestSummary"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(shown ? shown->text() : QString(), page.selfTest().value_or(QString()));
    return page.selfTest().value_or(QString());
}

TEST(AboutPageRun, TheProductsOwnRunEndsWithItsVerdict)
{
    AboutPage page(PageView::face(SettingsPage::about), {.executable = QStringLiteral(OMBRY_EXE)});
    const QString summary = runTo(page, 240000);
    EXPECT_TRUE(summary.startsWith(QStringLiteral("SELFTEST PASS · "))) << summary.toStdString();
    EXPECT_TRUE(summary.endsWith(QStringLiteral(" passed, 0 failed"))) << summary.toStdString();
    EXPECT_FALSE(summary.startsWith(QStringLiteral("SELFTEST PASS · 0 passed")));
}

TEST(AboutPageRun, AStuckChildIsKilledAndOneThatCannotStartSaysSo)
{
    QTemporaryDir dir;
    const QString stuck = dir.filePath(QStringLiteral("stuck"));
    {
        QFile f(stuck);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexec sleep 600\n");
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    AboutPage page(PageView::face(SettingsPage::about), {.executable = stuck, .watchdogMs = 200});
    EXPECT_EQ(runTo(page, 20000),
              QStringLiteral("No verdict (it stopped early) · 0 passed, 0 failed"));

    AboutPage none(PageView::face(SettingsPage::about),
                   {.executable = dir.filePath(QStringLiteral("missing"))});
    EXPECT_EQ(runTo(none, 20000), QStringLiteral("Couldn't start the self-test."));
}

} // namespace
