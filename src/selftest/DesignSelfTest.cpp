#include "selftest/DesignSelfTest.h"

#include "Desk/Tips.h"
#include "Desk/lane/ClaudeHooks.h"
#include "base/Defaults.h"
#include "cards/ToolsCard.h"
#include "platform/files/InstallRoot.h"
#include "settingswindow/DiscoverRules.h"
#include "settingswindow/PermissionRow.h"
#include "settingswindow/SettingsPage.h"
#include "update/InstallRules.h"

#include <QDir>
#include <QSet>

#include <algorithm>
#include <set>

namespace DesignSelfTest {
namespace {

bool hasTool(const std::vector<ToolsCard::Tool>& tools, const QString& id)
{
    return std::any_of(tools.cbegin(), tools.cend(), [&](const auto& t) { return t.id == id; });
}

void toolsLine(const SelfTest::Reporter& report)
{
    const QString claude = QStringLiteral("Claude");
    const std::vector<ToolsCard::Tool> without = ToolsCard::shown(false, false);
    const std::vector<ToolsCard::Tool> with = ToolsCard::shown(false, true);
    const bool here = ClaudeHooks::claudeCodeHere();
    report(QStringLiteral("tools: the Claude window only on a Mac with Claude Code; nothing else "
                          "hidden for that"),
           !hasTool(without, claude) && hasTool(with, claude) && with.size() == without.size() + 1,
           QStringLiteral("Claude Code here: ") +
               (here ? QStringLiteral("true") : QStringLiteral("false")));
}

std::set<SettingsPage> sidebarPages(int* count = nullptr)
{
    std::set<SettingsPage> pages;
    int n = 0;
    for (const SettingsPages::Section& section : SettingsPages::sections()) {
        for (SettingsPage page : section.pages) {
            pages.insert(page);
            ++n;
        }
    }
    if (count)
        *count = n;
    return pages;
}

bool settingsRules()
{
    int placed = 0;
    const std::set<SettingsPage> pages = sidebarPages(&placed);
    if (placed != int(SettingsPages::all.size()) || int(pages.size()) != placed)
        return false;
    QSet<QString> titles;
    for (SettingsPage page : SettingsPages::all) {
        if (SettingsPages::promise(page).isEmpty())
            return false;
        const QStringList steps = SettingsPages::steps(page);
        if (!steps.isEmpty() && steps.size() != 3)
            return false;
        titles.insert(SettingsPages::title(page));
    }
    return titles.size() == int(SettingsPages::all.size());
}

void needsLine(const SelfTest::Reporter& report)
{
    QStringList ids;
    for (const PermissionRow& row : PermissionRow::all())
        ids.append(row.id);
    bool ok = true;
    for (SettingsPage page : SettingsPages::all) {
        for (const QString& need : SettingsPages::needs(page)) {
            if (!ids.contains(need)) {
                ok = false;
                break;
            }
        }
        if (!ok)
            break;
    }
    report(QStringLiteral("settings: what a page needs is a real permission; a page that needs "
                          "one says so before it is used"),
           ok, ids.join(QStringLiteral(", ")));
}

bool opensRealPage(const DiscoverRules::Feature& card, const std::set<SettingsPage>& sidebar)
{
    return card.page != SettingsPage::discover && sidebar.count(card.page) > 0;
}

void discoverLines(const SelfTest::Reporter& report)
{
    using namespace DiscoverRules;
    const std::set<SettingsPage> sidebar = sidebarPages();
    const std::vector<Feature>& cards = features();
    bool ok = !cards.empty();
    QSet<QString> ids;
    for (const Feature& card : cards) {
        ok = ok && opensRealPage(card, sidebar);
        ids.insert(card.id);
    }
    for (Moment moment : allMoments) {
        if (moment != Moment::all)
            ok = ok && !shown(moment).empty();
    }
    ok = ok && shown(Moment::all).size() == 18 && ids.size() == int(cards.size());
    report(QStringLiteral("discover: every card opens a feature page, every moment has cards, no "
                          "card twice"),
           ok, QString::number(shown(Moment::all).size()) + QStringLiteral(" cards"));

    const std::vector<Feature>& five = headline();
    QSet<QString> headIds;
    QStringList names;
    bool headOk = five.size() == 5;
    for (const Feature& card : five) {
        headIds.insert(card.id);
        names.append(card.name);
        headOk = headOk && opensRealPage(card, sidebar) && !card.line.isEmpty();
    }
    report(QStringLiteral("discover: five to start with, each its own, each opening a real page "
                          "(never Discover itself)"),
           headOk && headIds.size() == int(five.size()), names.join(QStringLiteral(", ")));
}

// The tips' own decision, on settings made for it: no pill is raised.
void tipsLine(const SelfTest::Reporter& report)
{
    using Tips::Tip;
    const auto due = [](Tip tip, const QVariantMap& values) {
        return Tips::due(tip, *Defaults::inMemory(values), false);
    };
    const bool ok = due(Tip::calls, {}) && due(Tip::ears, {}) &&
                    !due(Tip::calls, {{QStringLiteral("tips.on"), false}}) &&
                    !due(Tip::ears, {{QStringLiteral("tips.on"), false}}) &&
                    !due(Tip::calls, {{QStringLiteral("tips.shown.calls"), true}}) &&
                    !due(Tip::ears, {{QStringLiteral("tips.shown.ears"), true}}) &&
                    !due(Tip::calls, {{QStringLiteral("calls.meter"), true}}) &&
                    !due(Tip::calls, {{QStringLiteral("calls.subtitles"), QStringLiteral("en")}}) &&
                    !due(Tip::ears, {{QStringLiteral("ears.on"), true}});
    report(QStringLiteral("tips: once, only while tips are on, never for a feature already on"), ok,
           QString());
}

void copyLine(const SelfTest::Reporter& report)
{
    const QString home = QDir::homePath();
    const QString target = InstallRules::target(home);
    const QString builds[] = {home + QStringLiteral("/Projects/ombry/build/ombry"),
                              home + QStringLiteral("/build/ombry")};
    bool ok = InstallRules::standardized(target) == target &&
              InstallRules::folder(target, home) == QLatin1String("Applications");
    for (const QString& path : builds)
        ok = ok && InstallRules::standardized(path) != target;
    const InstallRoot::Running& running = InstallRoot::running();
    const QString path = running.root.isEmpty() ? running.executable : running.root;
    report(QStringLiteral("the copy that runs: Applications is fine; elsewhere → install, or open "
                          "the newer one in Applications"),
           ok, QStringLiteral("this copy: ") + InstallRules::folder(path, home));
}

} // namespace

void run(const SelfTest::Reporter& report)
{
    toolsLine(report);
    report(QStringLiteral("settings: every page once in the sidebar; each says what it promises; "
                          "how it works is 3 steps"),
           settingsRules(), QString());
    needsLine(report);
    discoverLines(report);
    tipsLine(report);
    copyLine(report);
}

} // namespace DesignSelfTest
