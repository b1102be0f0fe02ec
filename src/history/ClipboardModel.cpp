#include "history/ClipboardModel.h"

#include "base/Defaults.h"
#include "base/Log.h"
#include "history/ClipRules.h"
#include "platform/IdleTime.h"
#include "platform/x11/Pasteboard.h"
#include "settings/ModeRules.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace {

const QString kOnKey = QStringLiteral("clip.on");

} // namespace

ClipboardModel& ClipboardModel::shared()
{
    static QPointer<ClipboardModel> instance;
    if (!instance)
        instance = new ClipboardModel({}, QCoreApplication::instance());
    return *instance;
}

ClipboardModel::ClipboardModel(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    m_board = m_services.board;
    if (!m_board) {
        m_ownBoard = Pasteboard::createSystem();
        m_board = m_ownBoard.get();
    }
    m_idle = m_services.idle;
    if (!m_idle) {
        m_ownIdle = IdleTime::createSystem();
        m_idle = m_ownIdle.get();
    }
    m_on = settings().boolOr(kOnKey, false);
    // what already sits on the clipboard is never recorded
    m_lastCount = m_board->changeCount();
}

ClipboardModel::~ClipboardModel() = default;

void ClipboardModel::setItems(const std::vector<ClipItem>& items)
{
    if (m_items == items)
        return;
    m_items = items;
    emit itemsChanged();
}

void ClipboardModel::setOn(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    emit onChanged();
}

void ClipboardModel::start()
{
    if ((m_on || lensWanted()) && !m_timer && ModeRules::allows(ModeRules::Extra::clipboard))
        arm(ClipRules::activePace);
}

void ClipboardModel::copy(const QString& text)
{
    m_board->write(text);
    m_ownWrite = m_board->changeCount();
}

void ClipboardModel::enable()
{
    setOn(true);
    settings().set(kOnKey, true);
    m_lastCount = m_board->changeCount();
    start();
}

void ClipboardModel::disable()
{
    setOn(false);
    settings().set(kOnKey, false);
    if (!lensWanted())
        drop();
    setItems({});
}

void ClipboardModel::lensChanged()
{
    if (lensWanted()) {
        m_lastCount = m_board->changeCount();
        start();
    } else if (!m_on) {
        drop();
    }
}

void ClipboardModel::modeStopped()
{
    drop();
}

void ClipboardModel::modeStarted()
{
    m_lastCount = m_board->changeCount();
    start();
}

void ClipboardModel::tick()
{
    const QDateTime at = now();
    if (!m_items.empty() &&
        m_items.back().at.toTimeZone(zone()).date() != at.toTimeZone(zone()).date())
        setItems(ClipRules::today(m_items, at, zone()));

    const std::optional<double> idle = m_idle->seconds();
    if (const double want = ClipRules::pace(idle); want != m_every && m_timer)
        arm(want);

    const int count = m_board->changeCount();
    if (ClipRules::away(idle)) {
        // nobody is at the computer: taken as seen, never offered later
        m_lastCount = count;
        return;
    }
    if (count == m_lastCount || m_reading)
        return;
    m_lastCount = count;
    if (count == m_ownWrite)
        return;

    m_reading = true;
    m_board->read(this, [this, at, drops = m_drops](const Pasteboard::Offer& offer) {
        m_reading = false;
        // the poll was dropped while the change was read
        if (drops == m_drops)
            take(offer, at);
    });
}

void ClipboardModel::take(const Pasteboard::Offer& offer, const QDateTime& at)
{
    const std::optional<Pasteboard::Owner>& owner = offer.owner;
    if (!ClipRules::keep(offer.types, owner ? std::optional(owner->identifier) : std::nullopt,
                         offer.text))
        return;
    if (m_on) {
        setItems(ClipRules::adding({.id = QUuid::createUuid(),
                                    .text = *offer.text,
                                    .at = at,
                                    .app = owner ? owner->name : QString()},
                                   m_items));
        // never the text: it may be anything the user copied
        Log::line("[clip]", QStringLiteral("the history took a copy of %1 characters %2")
                                .arg(offer.text->size())
                                .arg(owner ? QStringLiteral("from ") + owner->name
                                           : QStringLiteral("named by no one")));
    }
    if (onText)
        onText(*offer.text);
}

void ClipboardModel::arm(double every)
{
    const bool was = m_timer != nullptr;
    if (!was) {
        m_timer = std::make_unique<QTimer>();
        // a coarse timer may fire up to 5 % off: 0.05 s at 1 s, 0.25 s at 5 s
        m_timer->setTimerType(Qt::CoarseTimer);
        connect(m_timer.get(), &QTimer::timeout, this, &ClipboardModel::tick);
    }
    // a new interval restarts the timer in place, also from inside its own tick
    m_timer->start(int(every * 1000));
    m_every = every;
    if (!was)
        emit pollingChanged();
}

void ClipboardModel::drop()
{
    if (!m_timer)
        return;
    m_timer.reset();
    ++m_drops;
    emit pollingChanged();
}

bool ClipboardModel::lensWanted() const
{
    return lensOn && lensOn();
}

Defaults& ClipboardModel::settings() const
{
    return m_services.settings ? *m_services.settings : Defaults::standard();
}

QDateTime ClipboardModel::now() const
{
    return m_services.now ? m_services.now() : QDateTime::currentDateTimeUtc();
}

QTimeZone ClipboardModel::zone() const
{
    return m_services.zone ? m_services.zone() : QTimeZone::systemTimeZone();
}
