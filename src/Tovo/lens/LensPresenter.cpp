#include "Tovo/lens/LensPresenter.h"

#include "base/Defaults.h"
#include "privacy/Sensitive.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QTimeZone>

namespace {

const QString kDash = QStringLiteral("—");
const QString kJoin = QStringLiteral(" · ");

QString money(const std::optional<ServerMoney>& m, bool veiled)
{
    return Sensitive::money(m, veiled);
}

QString named(const std::optional<QString>& n, bool veiled)
{
    return Sensitive::name(n, veiled);
}

bool knownZero(const std::optional<ServerMoney>& m)
{
    return m && m->amount && m->amount->isZero();
}

bool knownPositive(const std::optional<ServerMoney>& m)
{
    return m && m->amount && !m->amount->isZero() && !m->amount->negative;
}

QString overduePart(const WhoDTO::Sale& sale, bool veiled)
{
    if (sale.overdue && knownZero(sale.overdue->amount))
        return QStringLiteral("nothing overdue");
    const std::optional<ServerMoney> amount =
        sale.overdue ? sale.overdue->amount : std::optional<ServerMoney>();
    return money(amount, veiled) + QStringLiteral(" overdue");
}

QString clientPeek(const WhoDTO& dto, bool veiled)
{
    const QString who = named(dto.client ? dto.client->name : std::nullopt, veiled);
    const QList<WhoDTO::Sale> sales = dto.sales.value_or(QList<WhoDTO::Sale>());
    if (sales.isEmpty())
        return who + QStringLiteral(" · no sale on file");
    const WhoDTO::Sale* sale = &sales.first();
    for (const WhoDTO::Sale& s : sales) {
        if (s.overdue && knownPositive(s.overdue->amount)) {
            sale = &s;
            break;
        }
    }
    QString line =
        QStringList{who, sale->unit.value_or(kDash), overduePart(*sale, veiled)}.join(kJoin);
    if (sales.size() >= 2)
        line += kJoin + QString::number(sales.size()) + QStringLiteral(" units");
    return line;
}

QString candidateName(const WhoDTO::Candidate& candidate, bool veiled)
{
    if (!candidate.name)
        return kDash;
    const QString trimmed = candidate.name->trimmed();
    if (trimmed.isEmpty() || trimmed == kDash)
        return kDash;
    return veiled ? Sensitive::initials(trimmed) : trimmed;
}

QString manyPeek(const WhoDTO& dto, bool veiled)
{
    const QList<WhoDTO::Candidate> all = dto.candidates.value_or(QList<WhoDTO::Candidate>());
    QStringList names;
    for (qsizetype i = 0; i < all.size() && i < 3; ++i)
        names.append(candidateName(all[i], veiled));
    const qint64 total = all.size() + dto.more.value_or(0);
    QString line = QString::number(total) + QStringLiteral(" buyers match — ") +
                   names.join(QStringLiteral(", "));
    if (total >= 4)
        line += QStringLiteral("…");
    return line;
}

QString unitPeek(const WhoDTO& dto, bool veiled)
{
    if (!dto.unitOnly)
        return QStringList{kDash, kDash, kDash}.join(kJoin);
    const WhoDTO::UnitOnly& u = *dto.unitOnly;
    return QStringList{u.unit.value_or(kDash), u.status.value_or(kDash), money(u.price, veiled)}
        .join(kJoin);
}

QString overdueLine(const WhoDTO::Sale& sale, bool veiled)
{
    if (!sale.overdue)
        return kDash;
    QString value = knownZero(sale.overdue->amount) ? QStringLiteral("nothing")
                                                    : money(sale.overdue->amount, veiled);
    if (sale.overdue->days)
        value += kJoin + QString::number(*sale.overdue->days) + QStringLiteral(" days");
    return value;
}

QTimeZone businessZone(const Defaults& settings)
{
    const QByteArray id = settings.string(LensPresenter::kZoneKey).value_or(QString()).toUtf8();
    if (!id.isEmpty() && QTimeZone::isTimeZoneIdAvailable(id))
        return QTimeZone(id);
    return QTimeZone::systemTimeZone();
}

} // namespace

namespace LensPresenter {

QString shown(const LensQuery& query, bool veiled)
{
    switch (query.kind) {
    case LensQuery::Kind::phone:
        return QStringLiteral("this number");
    case LensQuery::Kind::name:
        return QStringLiteral("“") + named(query.q, veiled) + QStringLiteral("”");
    case LensQuery::Kind::dov:
    case LensQuery::Kind::receipt:
        return QStringLiteral("“") + query.q + QStringLiteral("”");
    }
    return {};
}

QString peek(const WhoDTO& dto, const LensQuery& asked, bool veiled)
{
    const QString match = dto.match.value_or(QString());
    if (match == QLatin1String("client"))
        return clientPeek(dto, veiled);
    if (match == QLatin1String("many"))
        return manyPeek(dto, veiled);
    if (match == QLatin1String("unit"))
        return unitPeek(dto, veiled);
    return QStringLiteral("No buyer found for ") + shown(asked, veiled);
}

QString day(const std::optional<QString>& text)
{
    return day(text, Defaults::standard());
}

QString day(const std::optional<QString>& text, const Defaults& settings)
{
    if (!text)
        return kDash;
    const QDate date =
        QLocale(QStringLiteral("en_US_POSIX")).toDate(text->left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return *text;
    // the date is the business's day: read and written in its zone
    const QDateTime local(date, QTime(12, 0), businessZone(settings));
    return QLocale(QLocale::English, QLocale::UnitedKingdom)
        .toString(local.date(), QStringLiteral("d MMM yyyy"));
}

QList<CardLine> card(const WhoDTO::Sale& sale, bool veiled)
{
    const QString next =
        sale.nextDue ? day(sale.nextDue->date) + kJoin + money(sale.nextDue->remaining, veiled)
                     : kDash;
    QString last = kDash;
    if (sale.lastPayment) {
        QStringList parts{day(sale.lastPayment->date), money(sale.lastPayment->amount, veiled)};
        if (sale.lastPayment->receiptNo)
            parts.append(*sale.lastPayment->receiptNo);
        last = parts.join(kJoin);
    }
    return {
        {QStringLiteral("Price"), money(sale.price, veiled)},
        {QStringLiteral("Paid"), money(sale.paid, veiled)},
        {QStringLiteral("Remaining"), money(sale.balance, veiled)},
        {QStringLiteral("Overdue"), overdueLine(sale, veiled)},
        {QStringLiteral("Next due"), next},
        {QStringLiteral("Last payment"), last},
    };
}

} // namespace LensPresenter
