#include "Tovo/replies/ReplyPresenter.h"

#include "base/Defaults.h"
#include "platform/files/DesktopEntry.h"
#include "privacy/Sensitive.h"

#include <QRegularExpression>

namespace ReplyPresenter {
namespace {

const QString kHostKey = QStringLiteral("tovo.clickToChatHost");

QString digitsOf(const QString& text)
{
    QString digits;
    for (const char32_t c : text.toUcs4()) {
        // every character of a numeric type counts, as the server's own check
        const QChar::Category category = QChar::category(c);
        if (category != QChar::Number_DecimalDigit && category != QChar::Number_Letter &&
            category != QChar::Number_Other)
            continue;
        const int value = QChar::digitValue(c);
        if (value >= 0 && value <= 9)
            digits.append(QChar(u'0' + value));
    }
    return digits;
}

bool plainHost(const QString& host)
{
    static const QRegularExpression shape(QStringLiteral(
        "^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*$"));
    return host.size() <= 253 && shape.match(host).hasMatch();
}

} // namespace

QString clickToChatHost()
{
    const std::optional<QString> set = Defaults::standard().string(kHostKey);
    if (set && plainHost(set->trimmed()))
        return set->trimmed();
    return QString::fromLatin1(defaultClickToChatHost);
}

QString fileLine(const std::optional<ReplyDTO::File>& file, bool veiled)
{
    if (!file)
        return QStringLiteral("No buyer file matched this number");
    const std::optional<ServerMoney>& overdue = file->overdueAmount;
    if (overdue && overdue->amount && overdue->amount->isZero())
        return QStringLiteral("Nothing overdue");
    QString line = QStringLiteral("Overdue ") + Sensitive::money(overdue, veiled);
    if (file->daysLate)
        line += QStringLiteral(" · ") + QString::number(*file->daysLate) + QStringLiteral(" days");
    return line;
}

std::optional<QUrl> whatsAppURL(const ReplyLinkDTO& link,
                                const std::function<bool(const QUrl&)>& has, const QString& host)
{
    if (link.openLink) {
        // the scheme as the server wrote it: QUrl would lower its case
        const QUrl url(*link.openLink, QUrl::StrictMode);
        if (url.isValid() &&
            link.openLink->section(QLatin1Char(':'), 0, 0) == QLatin1String("whatsapp") && has &&
            has(url))
            return url;
    }
    if (!link.phone)
        return std::nullopt;
    const QString digits = digitsOf(*link.phone);
    if (digits.isEmpty())
        return std::nullopt;
    QUrl web;
    web.setScheme(QStringLiteral("https"));
    web.setHost(plainHost(host) ? host : QString::fromLatin1(defaultClickToChatHost));
    web.setPath(QLatin1Char('/') + digits);
    return web;
}

bool desktopHas(const QUrl& url)
{
    return DesktopEntry::handlesScheme(url.scheme());
}

} // namespace ReplyPresenter
