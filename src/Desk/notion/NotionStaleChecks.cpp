#include "Desk/notion/NotionStaleChecks.h"

#include "Desk/notion/NotionStale.h"

#include <QTimeZone>

#include <initializer_list>
#include <optional>

namespace RestASelfTest {
namespace {

struct Case
{
    std::optional<int> readAgo; // seconds before the clock; none: never
    std::optional<int> tryAgo;
    bool reads;
};

bool all(std::initializer_list<Case> cases)
{
    const QDateTime now(QDate(2026, 10, 3), QTime(4, 0), QTimeZone::utc());
    const auto ago = [&](std::optional<int> s) {
        return s ? std::optional<QDateTime>(now.addSecs(-*s)) : std::nullopt;
    };
    for (const Case& c : cases)
        if (NotionStale::reads(ago(c.readAgo), ago(c.tryAgo), now) != c.reads)
            return false;
    return true;
}

} // namespace

void notion(const SelfTest::Reporter& report)
{
    report(QStringLiteral("notion: never read → an open reads; read 2 min ago → it does not"),
           all({{{}, {}, true}, {120, 120, false}}), QString());
    report(QStringLiteral(
               "notion: read 6 min ago → the next open reads again (closed, no clock reads it)"),
           all({{360, 360, true}}), QString());
    report(
        QStringLiteral(
            "notion: failing — an open 30 s after the last try waits, one 90 s after asks again"),
        all({{{}, 30, false}, {{}, 90, true}, {400, 10, false}, {400, 61, true}}), QString());
}

} // namespace RestASelfTest
