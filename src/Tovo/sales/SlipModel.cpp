#include "Tovo/sales/SlipModel.h"

#include "Tovo/connection/JsonDecode.h"
#include "Tovo/connection/KeshClient.h"
#include "Tovo/connection/KeshRoutes.h"
#include "Tovo/connection/TovoAnswer.h"
#include "Tovo/connection/TovoHub.h"
#include "Tovo/live/TovoLive.h"
#include "base/ServerMoney.h"
#include "platform/modules/SlipReader.h"
#include "privacy/VeilCenter.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

using Json = TovoPost::Json;
using JsonDecode::lenient;

namespace {

const QString kJoin = QStringLiteral(" · ");
const QString kNone = QStringLiteral("—");
const QString kSlipFeature = QStringLiteral("slip");
const QString kFileFeature = QStringLiteral("file");

// A number as dollars in whole units; anything else as "—".
QString moneyText(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number())
        return kNone;
    const std::optional<ServerMoney> money = ServerMoney::fromJson(*found);
    return money ? money->display() : kNone;
}

// The "text" of each object of the array under `key` that has one, in order.
QStringList texts(const Json& object, const char* key)
{
    QStringList out;
    const auto found = object.find(key);
    if (found == object.end() || !found->is_array())
        return out;
    for (const Json& item : *found)
        if (const std::optional<QString> text = lenient<QString>(item, "text"))
            out.append(*text);
    return out;
}

} // namespace

SlipModel& SlipModel::shared()
{
    static QPointer<SlipModel> instance;
    if (!instance)
        instance = new SlipModel(QCoreApplication::instance());
    return *instance;
}

SlipModel::SlipModel(QObject* parent)
    : SlipModel(Services{}, parent)
{}

SlipModel::SlipModel(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (!m_services.lines)
        m_services.lines = [](const QString& path) { return SlipReader::lines(path); };
    if (!m_services.sharing)
        m_services.sharing = [] { return VeilCenter::shared().sharing(); };
    if (!m_services.open)
        m_services.open = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    if (!m_services.webURL)
        m_services.webURL = [](const QString& path) { return TovoLive::shared().webURL(path); };
}

TovoHub& SlipModel::hub() const
{
    return m_services.hub ? *m_services.hub : TovoHub::shared();
}

template <class T> void SlipModel::store(T& field, const T& value, void (SlipModel::*signal)())
{
    if (field == value)
        return;
    field = value;
    emit(this->*signal)();
    emit changed();
}

void SlipModel::setPhase(const Phase& phase)
{
    store(m_phase, phase, &SlipModel::phaseChanged);
}

void SlipModel::setUrl(const std::optional<QUrl>& url)
{
    store(m_url, url, &SlipModel::urlChanged);
}

void SlipModel::setSlip(const SlipRead& slip)
{
    store(m_slip, slip, &SlipModel::slipChanged);
}

void SlipModel::setDate(const QString& date)
{
    store(m_date, date, &SlipModel::dateChanged);
}

void SlipModel::setReference(const QString& reference)
{
    store(m_reference, reference, &SlipModel::referenceChanged);
}

void SlipModel::setCandidates(const QList<SlipCandidate>& candidates)
{
    store(m_candidates, candidates, &SlipModel::candidatesChanged);
}

void SlipModel::setCandidatesNote(const std::optional<QString>& note)
{
    store(m_candidatesNote, note, &SlipModel::candidatesNoteChanged);
}

void SlipModel::setPicked(const std::optional<QString>& id)
{
    store(m_picked, id, &SlipModel::pickedChanged);
}

void SlipModel::setFileIt(bool fileIt)
{
    store(m_fileIt, fileIt, &SlipModel::fileItChanged);
}

QFuture<void> SlipModel::load(const QUrl& url)
{
    const quint64 generation = ++m_generation;
    setUrl(url);
    setPhase(Phase::reading());
    // the fields of the slip shown before must not stand beside this one's picture
    setSlip({});
    setDate({});
    setReference({});
    setCandidates({});
    setPicked(std::nullopt);
    setCandidatesNote(std::nullopt);
    emit started();
    return m_services.lines(url.toLocalFile())
        .then(this,
              [this, generation](const QStringList& lines) {
                  if (!current(generation))
                      return QtFuture::makeReadyFuture();
                  const SlipRead slip = SlipRules::read(lines);
                  setSlip(slip);
                  setDate(slip.date.value_or(QString()));
                  setReference(slip.reference.value_or(QString()));
                  setPhase(lines.isEmpty() ? Phase::failed(kNoText) : Phase::read());
                  return candidatesFor(generation);
              })
        .unwrap();
}

QFuture<void> SlipModel::candidatesFor(quint64 generation)
{
    if (!hub().features().contains(kSlipFeature)) {
        setCandidatesNote(kNoFeature);
        return QtFuture::makeReadyFuture();
    }
    // pounds never reach the server: it converts nothing
    if (!m_slip.dollars()) {
        setCandidatesNote(m_slip.currency == QLatin1String("LBP") ? kPounds : kNoDollars);
        return QtFuture::makeReadyFuture();
    }
    return TovoPost::json(hub(), QLatin1String(KeshRoutes::slipCandidates),
                          candidatesBody(m_slip, m_date, m_reference), KeshRoutes::writeTimeout)
        .then(this, [this, generation](const TovoPost::Out& out) {
            if (current(generation))
                takeCandidates(out);
        });
}

Json SlipModel::candidatesBody(const SlipRead& slip, const QString& date, const QString& reference)
{
    Json body = Json::object();
    // the exact decimal ends here: the server reads a JSON number
    body["amount"] = slip.amount ? slip.amount->text().toDouble() : 0.0;
    body["currency"] = "USD";
    if (!date.isEmpty())
        body["date"] = date.toStdString();
    if (!reference.isEmpty())
        body["bankRef"] = reference.toStdString();
    if (slip.payer)
        body["payer"] = slip.payer->toStdString();
    if (slip.beneficiary)
        body["beneficiary"] = slip.beneficiary->toStdString();
    return body;
}

void SlipModel::takeCandidates(const TovoPost::Out& out)
{
    if (const auto* failed = std::get_if<TovoPost::Failed>(&out)) {
        setCandidatesNote(failed->text);
        return;
    }
    if (std::holds_alternative<TovoPost::StepUp>(out)) {
        setCandidatesNote(kStepUpSentence);
        return;
    }
    const Json& object = std::get<TovoPost::Object>(out).object;
    if (const std::optional<QString> blocked = lenient<QString>(object, "blocked")) {
        setCandidatesNote(*blocked);
        return;
    }
    QList<SlipCandidate> candidates;
    const auto listed = object.find("candidates");
    if (listed != object.end() && listed->is_array())
        for (const Json& item : *listed)
            if (std::optional<SlipCandidate> one = candidate(item))
                candidates.append(*one);
    QStringList parts;
    if (candidates.isEmpty())
        parts.append(kNoCandidate);
    parts.append(texts(object, "warnings"));
    setCandidates(candidates);
    setCandidatesNote(parts.isEmpty() ? std::nullopt : std::optional(parts.join(kJoin)));
}

std::optional<SlipCandidate> SlipModel::candidate(const Json& object)
{
    const std::optional<QString> id = lenient<QString>(object, "saleId");
    if (!id)
        return std::nullopt;
    QString line;
    const auto overdue = object.find("overdueRemaining");
    if (overdue != object.end() && overdue->is_number() && overdue->get<double>() > 0)
        line = QStringLiteral("overdue ") + moneyText(object, "overdueRemaining");
    const auto next = object.find("nextDue");
    if (next != object.end() && next->is_object()) {
        if (!line.isEmpty())
            line += kJoin;
        line += QStringLiteral("next due ") + lenient<QString>(*next, "date").value_or(kNone) +
                kJoin + moneyText(*next, "remaining");
    }
    return SlipCandidate{.id = *id,
                         .client = lenient<QString>(object, "client").value_or(kNone),
                         .unit = lenient<QString>(object, "unit").value_or(kNone),
                         .project = lenient<QString>(object, "project"),
                         .line = line,
                         .warnings = texts(object, "warnings")};
}

bool SlipModel::fullDate(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^20\d{2}-\d{2}-\d{2}$)"));
    return pattern.match(text).hasMatch();
}

QFuture<void> SlipModel::hold()
{
    if (!fullDate(m_date)) {
        setPhase(Phase::failed(kTypeDate));
        return QtFuture::makeReadyFuture();
    }
    setPhase(Phase::holding());
    const quint64 generation = m_generation;
    // what the user saw when pressing, whatever they type while it is sent
    Json body = Json::object();
    body["date"] = m_date.toStdString();
    if (m_picked)
        body["saleId"] = m_picked->toStdString();
    if (!m_reference.isEmpty())
        body["reference"] = m_reference.toStdString();
    const bool filing = m_fileIt && m_url && hub().features().contains(kFileFeature);
    QFuture<std::optional<QString>> filed =
        filing ? file(*m_url) : QtFuture::makeReadyFuture(std::optional<QString>());
    return filed
        .then(this,
              [this, body, generation](const std::optional<QString>& docUrl) mutable {
                  // a failed upload only leaves the link out
                  if (docUrl)
                      body["docUrl"] = docUrl->toStdString();
                  return TovoPost::json(hub(), QLatin1String(KeshRoutes::slipHold), body,
                                        KeshRoutes::writeTimeout)
                      .then(this, [this, generation](const TovoPost::Out& out) {
                          held(out, generation);
                      });
              })
        .unwrap();
}

void SlipModel::held(const TovoPost::Out& out, quint64 generation)
{
    // once another slip is shown, this one's outcome would stand beside it;
    // the form still opens, as the payment was set aside
    const bool fresh = current(generation);
    const auto write = [this, fresh](const Phase& phase) {
        if (fresh)
            setPhase(phase);
    };
    if (const auto* failed = std::get_if<TovoPost::Failed>(&out)) {
        write(Phase::failed(failed->text));
        return;
    }
    if (std::holds_alternative<TovoPost::StepUp>(out)) {
        write(Phase::failed(kStepUpSentence));
        return;
    }
    const Json& object = std::get<TovoPost::Object>(out).object;
    const std::optional<QString> link = lenient<QString>(object, "openLink");
    const std::optional<QUrl> url = link ? m_services.webURL(*link) : std::nullopt;
    if (!url) {
        write(Phase::failed(kNoLink));
        return;
    }
    if (m_services.sharing()) {
        write(Phase::held(kHeldSharing));
        return;
    }
    m_services.open(*url);
    write(Phase::held(kHeldOpen));
}

std::optional<QByteArray> SlipModel::fileMeta(const QString& name)
{
    const Json meta = {{"name", name.toStdString()}, {"kind", "receipt"}, {"note", "Bank slip"}};
    try {
        return QByteArray::fromStdString(meta.dump(-1, ' ', false, Json::error_handler_t::strict));
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

QFuture<std::optional<QString>> SlipModel::file(const QUrl& url)
{
    const auto none = [] { return QtFuture::makeReadyFuture(std::optional<QString>()); };
    const std::optional<TovoSession>& session = hub().session();
    if (!session)
        return none();
    const QString path = url.toLocalFile();
    QFile slip(path);
    if (!slip.open(QIODevice::ReadOnly))
        return none();
    const QByteArray bytes = slip.readAll();
    if (slip.error() != QFileDevice::NoError)
        return none();
    const QString name = QFileInfo(path).fileName();
    const std::optional<QByteArray> meta = fileMeta(name);
    if (!meta)
        return none();
    return hub()
        .client()
        .upload({.path = QLatin1String(KeshRoutes::file),
                 .token = session->token,
                 .bytes = bytes,
                 .meta = *meta,
                 .fileName = name,
                 .fallbackName = QStringLiteral("slip"),
                 .timeout = KeshRoutes::draftTimeout})
        .then(this, [](const SendResult& sent) -> std::optional<QString> {
            const auto* response = std::get_if<HTTPResponse>(&sent);
            if (!response)
                return std::nullopt;
            const TovoAnswer answer = TovoAnswer::classify(*response, true);
            const Json* object = answer.object();
            return object ? lenient<QString>(*object, "url") : std::nullopt;
        });
}
