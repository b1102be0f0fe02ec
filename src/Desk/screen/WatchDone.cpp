#include "Desk/screen/WatchDone.h"

#include "Desk/phone/PhoneLink.h"
#include "base/Defaults.h"
#include "base/WorkQueue.h"
#include "pills/PillContent.h"
#include "pills/TovoPills.h"
#include "platform/x11/ScreenCapture.h"

#include <QCoreApplication>
#include <QPointer>

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

NotePill note(const QString& title, const QString& line)
{
    NotePill pill;
    pill.id = QStringLiteral("done");
    pill.title = title;
    pill.line = line;
    pill.symbol = QStringLiteral("hourglass");
    pill.tint = NotePill::Tint::plain;
    pill.rank = 1;
    pill.keepText = true;
    return pill;
}

} // namespace

namespace ScreenAccess {

NotePill pill(const QString& tool)
{
    NotePill pill;
    pill.id = QStringLiteral("screen");
    pill.title = tool + QStringLiteral(" needs Screen Recording");
    pill.line = QStringLiteral("Ombry cannot read the screen of this session");
    pill.symbol = QStringLiteral("rectangle.dashed.badge.record");
    pill.tint = NotePill::Tint::amber;
    pill.rank = 1;
    pill.keepText = true;
    return pill;
}

void ask(const QString& tool, const std::function<void(const NotePill&, double)>& offer)
{
    // the display server asks for no permission: nothing to request first
    offer(pill(tool), 8);
}

} // namespace ScreenAccess

WatchDone::WatchDone(WatchDoneServices services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{}

WatchDone& WatchDone::shared()
{
    static QPointer<WatchDone> one;
    if (!one) {
        static const std::unique_ptr<WindowList> list = WindowList::createSystem();
        one = new WatchDone(
            {.me = qint64(::getpid()),
             .screenAccess = [] { return ScreenCapture::shared().available(); },
             .windows =
                 [] {
                     std::vector<WindowList::Window> front = list->windows();
                     std::reverse(front.begin(), front.end());
                     return front;
                 },
             .capture = [](quint32 id) { return ScreenCapture::shared().window(id); },
             .now = [] { return QDateTime::currentDateTimeUtc(); },
             .after =
                 [](double seconds, std::function<void()> then) {
                     WorkQueue::main().after(seconds, QCoreApplication::instance(),
                                             std::move(then));
                 },
             .quiet =
                 [] {
                     return Defaults::standard().number(QStringLiteral("done.quiet")).value_or(0);
                 },
             .offer = [](const NotePill& pill,
                         double seconds) { TovoPills::shared().offer(PillContent(pill), seconds); },
             .tell =
                 [](const QString& title, const QString& body) {
                     PhoneLink::shared().tell(PhoneEvent::done, title, body);
                 }},
            QCoreApplication::instance());
    }
    return *one;
}

QByteArray WatchDone::thumbnail(const QImage& picture)
{
    QByteArray bytes(64 * 40, '\0');
    if (picture.isNull())
        return {};
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8)
                            .scaled(64, 40, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (grey.size() != QSize(64, 40))
        return {};
    for (int y = 0; y < 40; ++y)
        std::memcpy(bytes.data() + y * 64, grey.constScanLine(y), 64);
    return bytes;
}

void WatchDone::toolTapped()
{
    if (m_watching) {
        stop();
        say(QStringLiteral("Stopped watching"), {});
        return;
    }
    if (!m_services.screenAccess()) {
        ScreenAccess::ask(QStringLiteral("“Done?”"), m_services.offer);
        return;
    }
    const std::optional<DoneRules::Target> target =
        DoneRules::front(m_services.windows(), m_services.me);
    if (!target) {
        say(QStringLiteral("No window in front to watch"), {});
        return;
    }
    m_target = *target;
    const QString name = target->title.isEmpty()
                             ? target->owner
                             : target->owner + QStringLiteral(" — ") + target->title;
    const double quiet = m_services.quiet();
    m_quiet = quiet > 0 ? quiet : 15;
    m_watching = name;
    emit watchingChanged();
    say(QStringLiteral("Done? is watching ") + name,
        QStringLiteral("I'll tell you when it stops changing · tap Done? again to stop"));

    m_started = m_services.now();
    m_watch = {};
    m_told = false;
    m_failures = 0;
    pass(++m_run);
}

void WatchDone::stop()
{
    if (!m_watching)
        return;
    ++m_run;
    m_watching.reset();
    emit watchingChanged();
}

void WatchDone::pass(quint64 run)
{
    if (run != m_run)
        return; // stopped or replaced: nothing more is said
    if (m_started.secsTo(m_services.now()) > 7200)
        return finish(Outcome::timedOut);
    const std::optional<QImage> picture = m_services.capture(m_target.id);
    if (!picture) {
        if (m_failures >= 4)
            return finish(Outcome::gone);
        ++m_failures;
        m_services.after(2, [this, run] { pass(run); });
        return;
    }
    const QByteArray thumb = thumbnail(*picture);
    // a fixed step per picture, whatever time really passed
    if (!thumb.isEmpty() && m_watch.frame(thumb, 2, m_quiet))
        return finish(Outcome::settled);
    if (!m_told && m_watch.idle(m_quiet)) {
        m_told = true;
        say(QStringLiteral("Nothing is changing in ") + *m_watching + QStringLiteral(" yet"),
            QStringLiteral("Done? waits for it to change, then to stop · tap Done? again to stop"));
    }
    m_failures = 0;
    m_services.after(2, [this, run] { pass(run); });
}

void WatchDone::finish(Outcome outcome)
{
    const QString name = m_watching.value_or(QString());
    ++m_run;
    m_watching.reset();
    emit watchingChanged();
    switch (outcome) {
    case Outcome::settled: {
        m_services.tell(
            QStringLiteral("Done · ") + name,
            QStringLiteral("The window stopped changing. It's ready on your computer."));
        NotePill pill;
        pill.id = QStringLiteral("done");
        pill.title = QStringLiteral("Done? · ") + name;
        pill.line = QStringLiteral("Still for %1 seconds · tap to see it").arg(qint64(m_quiet));
        pill.symbol = QStringLiteral("checkmark.circle.fill");
        pill.tint = NotePill::Tint::green;
        pill.action = NotePill::Action::front(qint32(m_target.pid));
        pill.rank = 3;
        pill.keepText = true;
        m_services.offer(pill, 20);
        break;
    }
    case Outcome::gone:
        say(QStringLiteral("The window is gone"), name);
        break;
    case Outcome::timedOut:
        say(QStringLiteral("Stopped watching after 2 hours"), name);
        break;
    case Outcome::cancelled:
        break;
    }
}

void WatchDone::say(const QString& title, const QString& line)
{
    m_services.offer(note(title, line), 6);
}
