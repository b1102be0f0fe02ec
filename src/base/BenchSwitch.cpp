#include "base/BenchSwitch.h"

#include "base/Env.h"

#include <limits>

namespace BenchSwitch {
namespace {

bool& started()
{
    static bool value = false;
    return value;
}

} // namespace

std::optional<int> parseCycles(const QString& text)
{
    QStringView digits(text);
    if (digits.startsWith(u'+'))
        digits = digits.mid(1);
    if (digits.isEmpty())
        return std::nullopt;
    long long n = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
        if (n > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    if (n <= 0)
        return std::nullopt;
    return int(n);
}

std::optional<int> cycles()
{
    static const std::optional<int> value = [] {
        const std::optional<QString> text = Env::value("BRISEL_BENCH");
        return text ? parseCycles(*text) : std::nullopt;
    }();
    return value;
}

bool active()
{
    return started();
}

void setActive()
{
    started() = true;
}

} // namespace BenchSwitch
