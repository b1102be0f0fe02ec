#include "Tovo/sales/LeadWatch.h"

#include "Tovo/connection/KeshClient.h"
#include "Tovo/connection/KeshRoutes.h"
#include "Tovo/connection/TovoHub.h"
#include "Tovo/sales/LeadRules.h"
#include "Tovo/sales/LeadsDTO.h"
#include "base/Log.h"
#include "privacy/VeilCenter.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>

#include <algorithm>

namespace {

const QString kLeadsFeature = QStringLiteral("leads");
const QString kSharing = QStringLiteral("Not while you are sharing your screen");
const QString kNoPhone = QStringLiteral("No phone on this enquiry");
const QString kNoEmail = QStringLiteral("No e-mail on this enquiry");

using Sentence = std::optional<QString>;

QFuture<Sentence> ready(const Sentence& sentence)
{
    return QtFuture::makeReadyFuture(sentence);
}

} // namespace

LeadWatch& LeadWatch::shared()
{
    static QPointer<LeadWatch> instance;
    if (!instance)
        instance = new LeadWatch(TovoHub::shared(), QCoreApplication::instance());
    return *instance;
}

LeadWatch::LeadWatch(TovoHub& hub, QObject* parent)
    : QObject(parent)
    , now([] { return QDateTime::currentDateTimeUtc(); })
    , sharing([] { return VeilCenter::shared().sharing(); })
    , open([](const QUrl& url) { QDesktopServices::openUrl(url); })
    , m_hub(hub)
{}

void LeadWatch::setRows(const QList<LeadDTO>& rows)
{
    if (m_rows == rows)
        return;
    m_rows = rows;
    emit rowsChanged();
}

QFuture<void> LeadWatch::poll(const QString& token)
{
    if (!m_hub.features().contains(kLeadsFeature))
        return QtFuture::makeReadyFuture();
    return m_hub.client()
        .fetch<LeadsDTO>(QLatin1String(KeshRoutes::leads), token, std::nullopt,
                         KeshRoutes::readTimeout)
        .then(this, [this](const TovoFetch<LeadsDTO>& got) {
            // a 304 or a failure leaves rows and seen as they were
            if (const auto* fresh = std::get_if<TovoFetched<LeadsDTO>>(&got))
                take(fresh->record.rows);
        });
}

void LeadWatch::take(const QList<LeadDTO>& rows)
{
    const QList<LeadDTO> pills = LeadRules::newPills(m_seen, rows, now());
    QSet<qint64> seen = m_seen.value_or(QSet<qint64>());
    for (const LeadDTO& row : rows)
        seen.insert(row.id);
    m_seen = seen;
    setRows(rows);
    logLine("[leads]", QString::number(rows.size()) + QStringLiteral(" rows, ") +
                           QString::number(pills.size()) + QStringLiteral(" new"));
    for (const LeadDTO& lead : pills)
        if (onLead)
            onLead(lead);
}

std::optional<LeadDTO> LeadWatch::lead(qint64 id) const
{
    const auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                    [id](const LeadDTO& row) { return row.id == id; });
    if (found == m_rows.end())
        return std::nullopt;
    return *found;
}

std::optional<QUrl> LeadWatch::whatsAppURL(const std::optional<QString>& link)
{
    if (!link || link->isEmpty())
        return std::nullopt;
    const QUrl url(*link, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("whatsapp"))
        return std::nullopt;
    return url;
}

std::optional<QUrl> LeadWatch::mailURL(const std::optional<QString>& email)
{
    if (!email || email->isEmpty())
        return std::nullopt;
    // the path characters stay: "?" and "#" cannot add a subject or a body
    const QByteArray encoded = email->toUtf8().toPercentEncoding("!$&'()*+,/:;=@");
    const QUrl url(QStringLiteral("mailto:") + QString::fromLatin1(encoded), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QFuture<std::optional<QString>> LeadWatch::reach(const LeadDTO& lead, bool whatsapp)
{
    if (!m_hub.session())
        return ready(TovoStatus::signedOut().sentence());
    if (sharing && sharing())
        return ready(kSharing);
    const QString token = m_hub.session()->token;
    const qint64 id = lead.id;
    return m_hub.client()
        .fetch<LeadLinkDTO>(KeshRoutes::leadLink(id), token, std::nullopt, KeshRoutes::readTimeout)
        .then(this,
              [this, whatsapp, token, id](const TovoFetch<LeadLinkDTO>& got) -> QFuture<Sentence> {
                  if (const auto* fail = std::get_if<TovoFail>(&got))
                      return ready(fail->sentence());
                  const auto* fresh = std::get_if<TovoFetched<LeadLinkDTO>>(&got);
                  if (!fresh)
                      return ready(std::nullopt); // not modified: nothing to open
                  const std::optional<QUrl> url =
                      whatsapp ? whatsAppURL(fresh->record.waLink) : mailURL(fresh->record.email);
                  if (!url) {
                      logLine("[leads]",
                              QStringLiteral("no link to open for ") + QString::number(id));
                      return ready(whatsapp ? kNoPhone : kNoEmail);
                  }
                  if (open)
                      open(*url);
                  // best effort: its outcome is not the user's concern
                  return m_hub.client()
                      .post(KeshRoutes::leadOpened(id), token)
                      .then(this, [](const TovoResult<std::monostate>&) -> Sentence {
                          return std::nullopt;
                      });
              })
        .unwrap();
}

QFuture<std::optional<QString>> LeadWatch::contacted(const LeadDTO& lead)
{
    if (!m_hub.session())
        return ready(TovoStatus::signedOut().sentence());
    const qint64 id = lead.id;
    return m_hub.client()
        .post(KeshRoutes::leadContacted(id), m_hub.session()->token)
        .then(this, [this, id](const TovoResult<std::monostate>& result) -> Sentence {
            if (const auto* fail = std::get_if<TovoFail>(&result))
                return fail->sentence();
            // seen keeps the id: the enquiry is never announced again
            QList<LeadDTO> kept;
            std::copy_if(m_rows.begin(), m_rows.end(), std::back_inserter(kept),
                         [id](const LeadDTO& row) { return row.id != id; });
            setRows(kept);
            return std::nullopt;
        });
}
