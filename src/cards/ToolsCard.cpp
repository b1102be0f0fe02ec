#include "cards/ToolsCard.h"

#include "pills/ToolActions.h"
#include "ui/NoirKit.h"

#include <algorithm>

namespace ToolsCard {
namespace {

Tool make(const char* id, const char* icon, const QColor& color, bool tovo)
{
    const QString name = QString::fromUtf8(id);
    return {.id = name,
            .icon = QString::fromUtf8(icon),
            .color = color,
            .tovo = tovo,
            .action = [name] { ToolActions::run(name); }};
}

std::vector<Tool> build()
{
    // clang-format off
    return {
        make("Ask TOVO",      "magnifyingglass",        IOS::indigo(),   true),
        make("Capture",       "plus.circle",            IOS::indigo(),   true),
        make("Calendar",      "calendar",               IOS::red(),      false),
        make("Photo → event", "calendar.badge.plus",    IOS::pink(),     false),
        make("Notes",         "note.text",              IOS::amber(),    false),
        make("Clipboard",     "doc.on.clipboard",       IOS::indigo(),   false),
        make("Read a slip",   "doc.text.viewfinder",    IOS::teal(),     true),
        make("Units",         "building.2",             IOS::graphite(), true),
        make("Construction",  "hammer",                 IOS::orange(),   true),
        make("Claude",        "sparkles",               IOS::purple(),   false),
        make("Last 24 h",     "clock.arrow.circlepath", IOS::graphite(), false),
        make("Connection",    "wifi",                   IOS::green(),    true),
        make("Mirror",        "web.camera",             IOS::graphite(), false),
        make("Wi-Fi QR",      "qrcode",                 IOS::blue(),     false),
        make("Windows",       "macwindow.on.rectangle", IOS::cyan(),     false),
        make("Prompter",      "text.aligncenter",       IOS::purple(),   false),
        make("On hold",       "music.note",             IOS::green(),    false),
        make("Done?",         "hourglass",              IOS::orange(),   false),
        make("Numbers",       "phone.arrow.up.right",   IOS::teal(),     false),
        make("Nearby",        "laptopcomputer",         IOS::blue(),     false),
        make("Settings",      "gearshape",              IOS::gray(),     false),
    };
    // clang-format on
}

} // namespace

const std::vector<Tool>& all()
{
    static const std::vector<Tool> list = build();
    return list;
}

std::vector<Tool> shown(bool tovoOn, bool claudeCode)
{
    std::vector<Tool> out;
    for (const Tool& t : all()) {
        if ((tovoOn || !t.tovo) && (claudeCode || t.id != QLatin1String("Claude")))
            out.push_back(t);
    }
    return out;
}

const Tool* tool(const QString& id)
{
    const std::vector<Tool>& list = all();
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const Tool& t) { return t.id == id; });
    return it == list.end() ? nullptr : &*it;
}

} // namespace ToolsCard
