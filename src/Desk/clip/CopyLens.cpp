#include "Desk/clip/CopyLens.h"

#include "Desk/clip/ClipVeil.h"
#include "Desk/clip/CopyLensRules.h"
#include "base/Defaults.h"
#include "history/WeekLog.h"
#include "pills/TovoPills.h"
#include "platform/Translator.h"
#include "platform/modules/LanguageGuess.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

using CopyLensRules::missingSeconds;
using CopyLensRules::moneySeconds;
using CopyLensRules::translationSeconds;
using CopyLensRules::watchSeconds;

const QString kMoney = QStringLiteral("lens.money");
const QString kRate = QStringLiteral("lens.lbpRate");
const QString kTranslate = QStringLiteral("lens.translate");
const QString kSource = QStringLiteral("ar");

QString languageName(const QString& target)
{
    return target == QLatin1String("fr") ? QStringLiteral("French") : QStringLiteral("English");
}

} // namespace

CopyLens& CopyLens::shared()
{
    static QPointer<CopyLens> instance;
    if (!instance)
        instance = new CopyLens({}, QCoreApplication::instance());
    return *instance;
}

CopyLens::CopyLens(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_lensUntil(QDateTime::fromSecsSinceEpoch(0, Qt::UTC))
{
    if (!m_services.translator) {
        m_ownTranslator = Translator::createSystem();
        m_services.translator = m_ownTranslator.get();
    }
}

CopyLens::~CopyLens() = default;

bool CopyLens::on() const
{
    return !settings().string(kTranslate).value_or(QString()).isEmpty() ||
           settings().boolOr(kMoney, false);
}

void CopyLens::saw(const QString& text)
{
    ++m_generation;
    if (veiled())
        return;
    if (money(text))
        return;
    const QString target = settings().string(kTranslate).value_or(QString());
    if (target.isEmpty())
        return;
    const std::optional<QString> language =
        m_services.language ? m_services.language(text) : LanguageGuess::frEnAr().recognise(text);
    if (CopyLensRules::translatable(text, language))
        translate(text, target);
}

bool CopyLens::money(const QString& text)
{
    if (!settings().boolOr(kMoney, false))
        return false;
    const std::optional<CopyLensRules::Amount> amount = CopyLensRules::amount(text);
    if (!amount)
        return false;
    const double r = rate();
    const QString title = CopyLensRules::converted(*amount, r);
    offer(title,
          CopyLensRules::shown(*amount) + QStringLiteral(" at ") + CopyLensRules::group(r, 0) +
              QStringLiteral(" · click to copy"),
          QStringLiteral("dollarsign.circle"), false, title, moneySeconds);
    watchVeil();
    return true;
}

void CopyLens::translate(const QString& text, const QString& target)
{
    const int generation = m_generation;
    Translator* translator = m_services.translator;
    const auto stale = [this, generation] {
        return !CopyLensRules::shows(
            {.veiled = veiled(), .copy = generation, .latest = m_generation});
    };
    translator->installed(kSource, target, this, [=, this](bool installed) {
        if (stale())
            return;
        if (!installed) {
            offer(QStringLiteral("Arabic → ") + languageName(target) +
                      QStringLiteral(" isn't downloaded"),
                  QStringLiteral("No translator is installed on this computer"),
                  QStringLiteral("character.bubble"), true, std::nullopt, missingSeconds);
            return;
        }
        translator->translate(
            text, kSource, target, this, [=, this](const std::optional<QString>& translated) {
                if (!translated || stale())
                    return;
                (m_services.week ? *m_services.week : WeekLog::shared()).translated();
                offer(*translated,
                      QStringLiteral("Arabic → ") + languageName(target) +
                          QStringLiteral(" · click to copy"),
                      QStringLiteral("character.bubble"), false, *translated, translationSeconds);
                watchVeil();
            });
    });
}

void CopyLens::offer(const QString& title, const QString& line, const QString& symbol, bool amber,
                     const std::optional<QString>& copy, double seconds)
{
    NotePill pill{.id = QLatin1String(CopyLensRules::pillId),
                  .title = title,
                  .line = line,
                  .symbol = symbol,
                  .tint = amber ? NotePill::Tint::amber : NotePill::Tint::plain,
                  .action = copy ? NotePill::Action::copy(*copy)
                                 : NotePill::Action::of(NotePill::Action::Kind::none),
                  .rank = 1,
                  .keepText = true};
    pills().offer(PillContent(pill), seconds);
}

void CopyLens::watchVeil()
{
    m_lensUntil = now().addMSecs(qint64(watchSeconds * 1000));
    if (m_watching)
        return;
    if (now() < m_lensUntil) {
        m_watching = true;
        observe();
    }
}

// The first change of the veil's reasons or of the band's pill runs the check
// once, a turn of the event loop later.
void CopyLens::observe()
{
    const auto changed = [this] {
        disconnect(m_veilChange);
        disconnect(m_bandChange);
        QTimer::singleShot(0, this, [this] { check(); });
    };
    m_veilChange = veil().onChange(this, changed);
    m_bandChange = connect(&pills().band, &PillModel::contentChanged, this, changed);
}

void CopyLens::check()
{
    m_watching = false;
    const QDateTime at = now();
    if (const std::optional<TovoPills::Current>& current = pills().current();
        current && current->until > at && CopyLensRules::isLensPill(current->content)) {
        m_lensUntil = std::max(m_lensUntil, at.addMSecs(qint64(watchSeconds * 1000)));
        if (CopyLensRules::takenDownByVeil(current->content, veiled()))
            pills().dismiss();
    }
    if (at < m_lensUntil) {
        m_watching = true;
        observe();
    }
}

bool CopyLens::veiled() const
{
    return veil().isUp();
}

double CopyLens::rate() const
{
    const double stored = settings().number(kRate).value_or(0);
    return stored > 0 ? stored : CopyLensRules::defaultRate;
}

Defaults& CopyLens::settings() const
{
    return m_services.settings ? *m_services.settings : Defaults::standard();
}

TovoPills& CopyLens::pills() const
{
    return m_services.pills ? *m_services.pills : TovoPills::shared();
}

const ClipVeil& CopyLens::veil() const
{
    return m_services.veil ? *m_services.veil : ClipVeil::shared();
}

QDateTime CopyLens::now() const
{
    return m_services.now ? m_services.now() : QDateTime::currentDateTimeUtc();
}
