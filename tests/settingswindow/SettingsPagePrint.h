#pragma once

#include "settingswindow/SettingsPage.h"

#include <ostream>

// A page in a failure message or a test's listing: its raw name. Outside any
// namespace, as the page is, so that gtest finds it by argument lookup.
inline void PrintTo(SettingsPage page, std::ostream* os)
{
    *os << toRaw(page).toStdString();
}
