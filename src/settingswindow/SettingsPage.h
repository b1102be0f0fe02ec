#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

class TovoPills;

// The pages of the settings window, in their order, and everything said
// about a page outside its own content.
enum class SettingsPage {
    essentials,
    discover,
    calls,
    phone,
    headphones,
    screen,
    prompter,
    copy,
    nearby,
    wifi,
    day,
    general,
    displays,
    privacy,
    advanced,
    about,
};

// The page's id: "essentials", "discover", …
QString toRaw(SettingsPage page);

namespace SettingsPages {

inline constexpr std::array<SettingsPage, 16> all{
    SettingsPage::essentials, SettingsPage::discover, SettingsPage::calls,    SettingsPage::phone,
    SettingsPage::headphones, SettingsPage::screen,   SettingsPage::prompter, SettingsPage::copy,
    SettingsPage::nearby,     SettingsPage::wifi,     SettingsPage::day,      SettingsPage::general,
    SettingsPage::displays,   SettingsPage::privacy,  SettingsPage::advanced, SettingsPage::about,
};

// None for a string that names no page.
std::optional<SettingsPage> fromRaw(const QString& raw);

QString title(SettingsPage page);
QString symbol(SettingsPage page); // a symbol name ("star.fill")
QColor color(SettingsPage page);
// The one-line promise under the title, which the sidebar also searches.
QString promise(SettingsPage page);
// The closing note at the foot of the page; none for most pages.
std::optional<QString> foot(SettingsPage page);

// The sample pill of the page's "Try it in the notch" button.
struct Demo
{
    QString title;
    QString line;
    bool operator==(const Demo&) const = default;
};
std::optional<Demo> demo(SettingsPage page);

// How the page's feature is used: three sentences, or none.
QStringList steps(SettingsPage page);
// The permission rows the page needs ("mic", "speech", …), in the order shown.
QStringList needs(SettingsPage page);

struct Section
{
    QString title; // empty: no header
    std::vector<SettingsPage> pages;
};
// The sidebar's grouping.
const std::vector<Section>& sections();

// Offers the page's sample pill for 6 s the standard way (it waits behind a
// higher-ranked pill that shows); nothing for a page without a demo.
void tryIt(SettingsPage page, TovoPills& pills);
void tryIt(SettingsPage page);

} // namespace SettingsPages
