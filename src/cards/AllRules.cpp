#include "cards/AllRules.h"

namespace AllRules {
namespace {

QStringList list(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names)
        out << QString::fromUtf8(n);
    return out;
}

} // namespace

QString title(Moment moment)
{
    switch (moment) {
    case Moment::day:
        return QStringLiteral("Your day");
    case Moment::call:
        return QStringLiteral("On a call");
    case Moment::screen:
        return QStringLiteral("Screen");
    case Moment::around:
        return QStringLiteral("Around you");
    case Moment::tovo:
        return QStringLiteral("TOVO");
    }
    return {};
}

std::vector<Group> groups(const Options& o)
{
    std::vector<Group> out;
    out.push_back(
        {Moment::day, list({"Timer", "Calendar", "Photo → event", "Notes", "Last 24 h"})});

    QStringList call;
    if (o.callLive)
        call << QStringLiteral("This call");
    call << list({"Mirror", "Prompter", "On hold"});
    out.push_back({Moment::call, call});

    QStringList screen = list({"Windows", "Numbers", "Done?"});
    if (o.claudeCode)
        screen << QStringLiteral("Claude");
    screen << QStringLiteral("Veil");
    out.push_back({Moment::screen, screen});

    out.push_back({Moment::around, list({"Nearby", "Wi-Fi QR", "AirPods"})});

    if (o.tovoOn) {
        QStringList tovo;
        if (o.tovoRow)
            tovo << QStringLiteral("TOVO figures");
        tovo << list({"Ask TOVO", "Capture", "Read a slip", "Units", "Construction", "Connection"});
        out.push_back({Moment::tovo, tovo});
    }
    return out;
}

QStringList shownNow(const QStringList& items, bool callLive)
{
    if (!callLive)
        return items;
    QStringList out = items;
    // the camera mirror cannot run while a call holds the camera
    out.removeAll(QStringLiteral("Mirror"));
    return out;
}

std::optional<QString> card(const QString& item)
{
    if (item == QLatin1String("Timer"))
        return QStringLiteral("timer");
    if (item == QLatin1String("This call"))
        return QStringLiteral("call");
    if (item == QLatin1String("TOVO figures"))
        return QStringLiteral("tovo");
    return std::nullopt;
}

const QSet<QString>& inShelf()
{
    static const QSet<QString> set{QStringLiteral("Clipboard")};
    return set;
}

const QSet<QString>& underCamera()
{
    static const QSet<QString> set{QStringLiteral("Prompter"), QStringLiteral("Mirror"),
                                   QStringLiteral("Done?"),    QStringLiteral("Windows"),
                                   QStringLiteral("Nearby"),   QStringLiteral("Wi-Fi QR"),
                                   QStringLiteral("Numbers")};
    return set;
}

} // namespace AllRules
