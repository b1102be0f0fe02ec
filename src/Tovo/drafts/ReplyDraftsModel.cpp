#include "Tovo/drafts/ReplyDraftsModel.h"

#include "Tovo/assist/Inserter.h"
#include "Tovo/connection/KeshRoutes.h"
#include "Tovo/connection/TovoHub.h"
#include "Tovo/drafts/ReplyLanguage.h"
#include "base/Log.h"
#include "platform/modules/LanguageGuess.h"

#include <QClipboard>
#include <QGuiApplication>

using Json = TovoPost::Json;

namespace {

std::optional<QString> string(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

std::optional<ReplyDraft> draft(const Json& entry)
{
    if (!entry.is_object())
        return std::nullopt;
    const std::optional<QString> text = string(entry, "text");
    if (!text)
        return std::nullopt;
    const auto usable = entry.find("usable");
    return ReplyDraft{.text = *text,
                      .usable =
                          usable == entry.end() || !usable->is_boolean() || usable->get<bool>(),
                      .reason = string(entry, "reason")};
}

// What the log shows of an answer: how much came back, never the words of the
// buyer's message, of the assistant's reading or of a draft.
QString sizes(const ReplyDraftsModel::Answer& answer)
{
    qsizetype count = 0;
    qsizetype characters = 0;
    for (const QMap<QString, ReplyDraft>& registers : answer.drafts) {
        count += registers.size();
        for (const ReplyDraft& d : registers)
            characters += d.text.size();
    }
    return QStringLiteral(" · %1 drafts in %2 languages, %3 characters · %4 discarded")
        .arg(count)
        .arg(answer.drafts.size())
        .arg(characters)
        .arg(answer.discarded.size());
}

} // namespace

ReplyDraftsModel::ReplyDraftsModel(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{}

ReplyDraftsModel::~ReplyDraftsModel() = default;

template <class T>
void ReplyDraftsModel::store(T& field, const T& value, void (ReplyDraftsModel::*signal)())
{
    if (field == value)
        return;
    field = value;
    emit(this->*signal)();
    emit changed();
}

std::optional<ReplyDraft> ReplyDraftsModel::current() const
{
    const auto language = m_drafts.constFind(m_lang);
    if (language == m_drafts.constEnd())
        return std::nullopt;
    const auto entry = language->constFind(m_register);
    if (entry == language->constEnd())
        return std::nullopt;
    return *entry;
}

void ReplyDraftsModel::setSource(const QString& source)
{
    store(m_source, source, &ReplyDraftsModel::sourceChanged);
}

void ReplyDraftsModel::setText(const QString& text)
{
    store(m_text, text, &ReplyDraftsModel::textChanged);
}

void ReplyDraftsModel::setNote(const std::optional<QString>& note)
{
    store(m_note, note, &ReplyDraftsModel::noteChanged);
}

void ReplyDraftsModel::takeCurrent()
{
    const std::optional<ReplyDraft> draft = current();
    setText(draft ? draft->text : QString());
}

void ReplyDraftsModel::chooseLang(const QString& lang)
{
    store(m_lang, lang, &ReplyDraftsModel::langChanged);
    takeCurrent();
    setNote(std::nullopt);
}

void ReplyDraftsModel::chooseRegister(const QString& register_)
{
    store(m_register, register_, &ReplyDraftsModel::registerChanged);
    takeCurrent();
    setNote(std::nullopt);
}

TovoHub& ReplyDraftsModel::hub() const
{
    return m_services.hub ? *m_services.hub : TovoHub::shared();
}

Json ReplyDraftsModel::body(const QStringList& registers, const QString& source,
                            const std::optional<QString>& waInId,
                            const std::optional<QString>& clientId)
{
    Json languages = Json::array();
    for (const QString& code : registers)
        languages.push_back(code.toStdString());
    Json out = Json::object();
    out["registers"] = languages;
    if (waInId)
        out["waInId"] = waInId->toStdString();
    else
        out["text"] = source.toStdString();
    if (clientId)
        out["clientId"] = clientId->toStdString();
    return out;
}

ReplyDraftsModel::Answer ReplyDraftsModel::read(const Json& object)
{
    Answer answer;
    if (!object.is_object())
        return answer;
    answer.understood = string(object, "understood");
    const auto drafts = object.find("drafts");
    if (drafts != object.end() && drafts->is_object()) {
        for (const auto& [language, registers] : drafts->items()) {
            QMap<QString, ReplyDraft>& kept = answer.drafts[QString::fromStdString(language)];
            if (!registers.is_object())
                continue;
            for (const auto& [name, entry] : registers.items()) {
                if (const std::optional<ReplyDraft> d = draft(entry))
                    kept.insert(QString::fromStdString(name), *d);
            }
        }
    }
    const auto discarded = object.find("discarded");
    if (discarded != object.end() && discarded->is_array()) {
        for (const Json& entry : *discarded) {
            if (!entry.is_object())
                continue;
            if (const std::optional<QString> reason = string(entry, "reason"))
                answer.discarded << *reason;
        }
    }
    return answer;
}

void ReplyDraftsModel::load()
{
    const int generation = ++m_generation;
    store(m_phase, Phase::loading(), &ReplyDraftsModel::phaseChanged);
    TovoHub& server = hub();
    if (!server.features().contains(kFeature)) {
        store(m_phase, Phase::failed(kNoFeature), &ReplyDraftsModel::phaseChanged);
        return;
    }
    const std::optional<QString> detected = m_services.detect
                                                ? m_services.detect(m_source)
                                                : LanguageGuess::shared().dominant(m_source);
    const QStringList registers = ReplyLanguage::registers(m_source, detected);
    const Json request = body(registers, m_source, m_waInId, m_clientId);
    QFuture<TovoPost::Out> posted =
        m_services.post ? m_services.post(request)
                        : TovoPost::json(server, QString::fromLatin1(KeshRoutes::replyDraft),
                                         request, KeshRoutes::draftTimeout);
    posted.then(this, [this, generation, registers](const TovoPost::Out& out) {
        // an answer to an earlier opening would stand under another buyer's message
        if (generation != m_generation) {
            Log::line("[drafts]", QStringLiteral("an older answer dropped"));
            return;
        }
        land(out, registers);
    });
}

void ReplyDraftsModel::land(const TovoPost::Out& out, const QStringList& registers)
{
    if (const auto* failed = std::get_if<TovoPost::Failed>(&out)) {
        Log::line("[drafts]", TovoPost::logged(out));
        store(m_phase, Phase::failed(failed->text), &ReplyDraftsModel::phaseChanged);
        return;
    }
    if (std::holds_alternative<TovoPost::StepUp>(out)) {
        Log::line("[drafts]", TovoPost::logged(out));
        store(m_phase, Phase::failed(kStepUp), &ReplyDraftsModel::phaseChanged);
        return;
    }
    const Answer answer = read(std::get<TovoPost::Object>(out).object);
    if (Log::on())
        Log::line("[drafts]", TovoPost::logged(out) + sizes(answer));
    store(m_understood, answer.understood, &ReplyDraftsModel::understoodChanged);
    store(m_drafts, answer.drafts, &ReplyDraftsModel::draftsChanged);
    QStringList languages;
    for (const QString& code : registers) {
        if (m_drafts.contains(code))
            languages << code;
    }
    store(m_languages, languages, &ReplyDraftsModel::languagesChanged);
    store(m_lang, languages.value(0, QStringLiteral("en")), &ReplyDraftsModel::langChanged);
    store(m_discarded, answer.discarded, &ReplyDraftsModel::discardedChanged);
    takeCurrent();
    setNote(std::nullopt);
    const bool any = std::any_of(m_drafts.cbegin(), m_drafts.cend(),
                                 [](const QMap<QString, ReplyDraft>& r) { return !r.isEmpty(); });
    store(m_phase, any ? Phase::ready() : Phase::failed(kNoDraft), &ReplyDraftsModel::phaseChanged);
}

void ReplyDraftsModel::insert()
{
    if (!m_target)
        return;
    const std::optional<ReplyDraft> draft = current();
    // an edited draft is the user's own text
    const bool usable = !draft || draft->usable || m_text != draft->text;
    const std::optional<QString> refusal = m_services.insert
                                               ? m_services.insert(m_text, *m_target, usable)
                                               : Inserter::insert(m_text, *m_target, usable);
    if (refusal) {
        setNote(refusal);
        return;
    }
    if (onInserted)
        onInserted();
}

void ReplyDraftsModel::copy()
{
    if (m_services.copy) {
        m_services.copy(m_text);
    } else {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(m_text, QClipboard::Clipboard);
        if (clipboard->supportsSelection())
            clipboard->setText(m_text, QClipboard::Selection);
    }
    setNote(kCopied);
}
