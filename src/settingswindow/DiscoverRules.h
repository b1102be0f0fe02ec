#pragma once

#include "settingswindow/SettingsPage.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

// What the Discover page shows: the feature cards by moment of the day, and
// the five to start with.
namespace DiscoverRules {

enum class Moment { all, call, headphones, screen, people, day };
inline constexpr std::array<Moment, 6> allMoments{
    Moment::all, Moment::call, Moment::headphones, Moment::screen, Moment::people, Moment::day};
QString toRaw(Moment moment);
// None for a raw value that names no moment.
std::optional<Moment> momentFromRaw(const QString& raw);
// The chip's words: "Everything", "On a call", …
QString label(Moment moment);

struct Feature
{
    QString id;
    Moment moment = Moment::all;
    QString name;
    QString symbol;
    QString line;                                 // what it does for the user
    QString how;                                  // where to find it
    SettingsPage page = SettingsPage::essentials; // what a click opens
    bool operator==(const Feature&) const = default;
};

// The catalogue, eighteen cards in order.
const std::vector<Feature>& features();
// The five cards to start with, all of the moment `all`.
const std::vector<Feature>& headline();
// The whole catalogue for `all`, else that moment's cards in catalogue order.
std::vector<Feature> shown(Moment moment);

} // namespace DiscoverRules
