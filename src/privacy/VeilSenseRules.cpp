#include "privacy/VeilSenseRules.h"

namespace VeilSenseRules {

const std::vector<std::pair<QString, QString>>& meetingApps()
{
    // clang-format off
    static const std::vector<std::pair<QString, QString>> rows = {
        {"us.zoom",                    "Zoom"},
        {"com.microsoft.teams",        "Teams"},
        {"com.microsoft.teams2",       "Teams"},
        {"com.cisco.webex",            "Webex"},
        {"com.cisco.webexmeetingsapp", "Webex"},
        {"com.webex",                  "Webex"},
        {"com.apple.FaceTime",         "FaceTime"},
        {"com.tinyspeck.slackmacgap",  "Slack"},
        {"com.hnc.Discord",            "Discord"},
        {"net.whatsapp.WhatsApp",      "WhatsApp"},
        {"desktop.WhatsApp",           "WhatsApp"},
        {"com.skype",                  "Skype"},
        {"ru.keepcoder.Telegram",      "Telegram"},
        {"com.google.Chrome",          "Chrome"},
        {"com.brave.Browser",          "Brave"},
        {"com.apple.Safari",           "Safari"},
        {"com.apple.WebKit",           "Safari"},
        {"org.mozilla.firefox",        "Firefox"},
        {"company.thebrowser",         "Arc"},
        {"com.microsoft.edgemac",      "Edge"},
    };
    // clang-format on
    return rows;
}

std::optional<QString> meetingApp(const QString& bundleID)
{
    for (const auto& [id, name] : meetingApps()) {
        if (bundleID == id)
            return name;
        if (bundleID.size() > id.size() && bundleID.startsWith(id) && bundleID[id.size()] == u'.')
            return name;
    }
    return std::nullopt;
}

std::optional<QString> meetingOnMic(const QStringList& users)
{
    for (const QString& id : users)
        if (std::optional<QString> app = meetingApp(id))
            return app;
    return std::nullopt;
}

bool tickEvaluates(const TickSeen& last, const TickSeen& now)
{
    return last != now;
}

} // namespace VeilSenseRules
