#include "platform/dbus/FocusText.h"

#include "platform/dbus/A11yBus.h"
#include "platform/dbus/AtSpiBus.h"
#include "platform/kernel/QuietNotifier.h"
#include "platform/x11/X11.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QElapsedTimer>
#include <QPointer>

#include <deque>

namespace {

using AtSpiBus::Connection;
using AtSpiBus::Element;
using AtSpiBus::kAccessible;
using AtSpiBus::kEditableText;
using AtSpiBus::kText;

constexpr int kCallMs = 250;       // per call: the GUI thread waits on each
constexpr int kWalkObjects = 2000; // objects looked at for the focus, at most
constexpr int kWalkMs = 1000;      // and for this long

// The numbers of at-spi2-core's AtspiRole and AtspiStateType used here.
namespace AtspiRole {
constexpr uint dialog = 16;
constexpr uint frame = 23;
constexpr uint passwordText = 40;
constexpr uint window = 69;
} // namespace AtspiRole
namespace AtspiState {
constexpr uint active = 1;
constexpr uint focused = 12;
} // namespace AtspiState

bool isWindow(uint role)
{
    return role == AtspiRole::frame || role == AtspiRole::window || role == AtspiRole::dialog;
}

// What the bridges send as "au" arrives as a QDBusArgument or a list.
QList<uint> words(const QVariant& value)
{
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument arg = value.value<QDBusArgument>();
        if (!AtSpiBus::typed(arg, "au"))
            return {};
        return qdbus_cast<QList<uint>>(arg);
    }
    return value.value<QList<uint>>();
}

bool hasState(const Connection& bus, const Element& e, uint state)
{
    const QDBusMessage reply = bus.call(e, kAccessible, QStringLiteral("GetState"));
    if (!Connection::ok(reply))
        return false;
    const QList<uint> set = words(Connection::first(reply));
    const qsizetype word = state / 32;
    return word < set.size() && (set[word] >> (state % 32)) & 1u;
}

std::optional<int> integer(const QDBusMessage& reply, int index = 0)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() <= index)
        return std::nullopt;
    const QVariant value = reply.arguments().at(index);
    if (value.typeId() != QMetaType::Int)
        return std::nullopt;
    return value.toInt();
}

bool yes(const QDBusMessage& reply)
{
    return Connection::ok(reply) && Connection::first(reply).typeId() == QMetaType::Bool &&
           Connection::first(reply).toBool();
}

// AT-SPI counts characters; a toolkit may hand paragraph breaks back as separators.
QString plain(QString text)
{
    return text.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'))
        .replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
}

int characters(const QString& text)
{
    return int(text.toUcs4().size());
}

// The active window and its process, on an X connection of its own so that
// it works whatever platform the toolkit runs on; remembers the last active
// window of another process.
class ActiveWatch
{
public:
    ActiveWatch()
        : m_c(X11::connectOwn())
        , m_own(qint32(QCoreApplication::applicationPid()))
    {
        if (!m_c)
            return;
        m_root = X11::root(m_c);
        m_active = X11::atom(m_c, "_NET_ACTIVE_WINDOW");
        m_pid = X11::atom(m_c, "_NET_WM_PID");
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_c);
        if (QCoreApplication::instance()) {
            m_notifier =
                new QuietNotifier(xcb_get_file_descriptor(m_c), QCoreApplication::instance());
            QObject::connect(m_notifier, &QuietNotifier::activated, m_notifier,
                             [this] { drain(); });
        }
        note(activePid());
    }
    ~ActiveWatch()
    {
        delete m_notifier.data();
        if (m_c)
            xcb_disconnect(m_c);
    }

    std::optional<qint32> activePid()
    {
        if (!m_c)
            return std::nullopt;
        const QByteArray window = X11::property(m_c, m_root, m_active, XCB_ATOM_WINDOW);
        if (window.size() < 4)
            return std::nullopt;
        const xcb_window_t w = *reinterpret_cast<const xcb_window_t*>(window.constData());
        if (w == XCB_NONE)
            return std::nullopt;
        const QByteArray pid = X11::property(m_c, w, m_pid, XCB_ATOM_CARDINAL);
        if (pid.size() < 4)
            return std::nullopt;
        return qint32(*reinterpret_cast<const uint32_t*>(pid.constData()));
    }

    bool own(qint32 pid) const { return pid == m_own; }

    std::optional<qint32> front()
    {
        drain();
        const std::optional<qint32> now = activePid();
        if (!now)
            return std::nullopt;
        note(now);
        return own(*now) ? m_last : now;
    }

private:
    void note(const std::optional<qint32>& pid)
    {
        if (pid && !own(*pid))
            m_last = pid;
    }

    void drain()
    {
        bool moved = false;
        while (xcb_generic_event_t* ev = xcb_poll_for_event(m_c)) {
            if ((ev->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                reinterpret_cast<xcb_property_notify_event_t*>(ev)->atom == m_active)
                moved = true;
            std::free(ev);
        }
        if (moved)
            note(activePid());
    }

    xcb_connection_t* m_c = nullptr;
    qint32 m_own = 0;
    xcb_window_t m_root = 0;
    xcb_atom_t m_active = XCB_ATOM_NONE;
    xcb_atom_t m_pid = XCB_ATOM_NONE;
    QPointer<QuietNotifier> m_notifier; // owned by the application object
    std::optional<qint32> m_last;
};

class AtSpiFocusText final : public FocusText
{
public:
    bool trusted() override { return A11yBus::enabled() && bus().connected(); }

    std::optional<Target> focused() override
    {
        const std::optional<qint32> pid = m_watch.activePid();
        if (!pid || m_watch.own(*pid))
            return std::nullopt;
        return focusedIn(*pid);
    }

    std::optional<Target> focusedIn(qint32 pid) override
    {
        if (m_watch.own(pid) || !bus().connected())
            return std::nullopt;
        const std::optional<Element> app = bus().application(pid);
        if (!app)
            return std::nullopt;
        QElapsedTimer clock;
        clock.start();
        int seen = 0;
        for (const Element& frame : bus().children(*app)) {
            if (!isWindow(bus().role(frame)) || !hasState(bus(), frame, AtspiState::active))
                continue;
            std::deque<Element> queue{frame};
            while (!queue.empty() && seen < kWalkObjects && clock.elapsed() < kWalkMs) {
                const Element e = queue.front();
                queue.pop_front();
                ++seen;
                if (hasState(bus(), e, AtspiState::focused))
                    return Target{pid, e.bus, e.path};
                for (const Element& child : bus().children(e))
                    queue.push_back(child);
            }
        }
        return std::nullopt;
    }

    std::optional<qint32> frontPid() override { return m_watch.front(); }

    bool isPassword(const Target& target) override
    {
        return bus().role(element(target)) == AtspiRole::passwordText;
    }

    std::optional<QString> selectedText(const Target& target) override
    {
        const std::optional<std::pair<int, int>> range = selection(element(target));
        if (!range)
            return std::nullopt;
        return text(element(target), range->first, range->second);
    }

    Write replaceSelection(const Target& target, const QString& content) override
    {
        const Element e = element(target);
        const QDBusMessage interfaces = bus().call(e, kAccessible, QStringLiteral("GetInterfaces"));
        if (!Connection::ok(interfaces) ||
            !Connection::first(interfaces).toStringList().contains(kEditableText))
            return Write::refused;

        // the selection goes first, kept so that a refused insert can put it back
        std::optional<std::pair<int, QString>> removed;
        if (const auto range = selection(e); range && range->first < range->second) {
            const std::optional<QString> old = text(e, range->first, range->second);
            if (!old || !yes(edit(e, QStringLiteral("DeleteText"), {range->first, range->second})))
                return Write::refused;
            removed = {range->first, *old};
        }
        const std::optional<int> before = count(e);
        const QVariant caretValue = bus().property(e, kText, QStringLiteral("CaretOffset"));
        const int caret = caretValue.typeId() == QMetaType::Int ? caretValue.toInt()
                          : removed                             ? removed->first
                                                                : -1;
        const int length = characters(content);
        const bool inserted =
            caret >= 0 && yes(edit(e, QStringLiteral("InsertText"), {caret, content, length}));
        // a toolkit that reads the length otherwise cuts the text short: check it landed whole
        if (inserted && text(e, caret, caret + length).value_or(QString()) == plain(content))
            return Write::done;
        if (inserted && before) {
            const int added = count(e).value_or(*before) - *before;
            if (added > 0)
                edit(e, QStringLiteral("DeleteText"), {caret, caret + added});
        }
        if (removed)
            edit(e, QStringLiteral("InsertText"),
                 {removed->first, removed->second, characters(removed->second)});
        return Write::refused;
    }

private:
    static Element element(const Target& target) { return {target.bus, target.path}; }

    Connection& bus()
    {
        if (!m_bus || !m_bus->connected())
            m_bus = std::make_unique<Connection>(A11yBus::address(), kCallMs);
        return *m_bus;
    }

    std::optional<std::pair<int, int>> selection(const Element& e)
    {
        const std::optional<int> n =
            integer(bus().call(e, kText, QStringLiteral("GetNSelections")));
        if (!n || *n <= 0)
            return std::nullopt;
        const QDBusMessage reply = bus().call(e, kText, QStringLiteral("GetSelection"), {0});
        const std::optional<int> start = integer(reply, 0);
        const std::optional<int> end = integer(reply, 1);
        if (!start || !end || *start > *end)
            return std::nullopt;
        return std::pair{*start, *end};
    }

    std::optional<QString> text(const Element& e, int start, int end)
    {
        const QDBusMessage reply = bus().call(e, kText, QStringLiteral("GetText"), {start, end});
        if (!Connection::ok(reply) || Connection::first(reply).typeId() != QMetaType::QString)
            return std::nullopt;
        return plain(Connection::first(reply).toString());
    }

    std::optional<int> count(const Element& e)
    {
        const QVariant value = bus().property(e, kText, QStringLiteral("CharacterCount"));
        return value.typeId() == QMetaType::Int ? std::optional<int>(value.toInt()) : std::nullopt;
    }

    QDBusMessage edit(const Element& e, const QString& method, const QVariantList& args)
    {
        return bus().call(e, kEditableText, method, args);
    }

    std::unique_ptr<Connection> m_bus; // opened on first use, again after the bus went away
    ActiveWatch m_watch;
};

} // namespace

namespace {

// Ends with the application object, while the bus and the X connection can still be closed.
class Holder final : public QObject
{
public:
    using QObject::QObject;
    AtSpiFocusText service;
};

} // namespace

FocusText& FocusText::system()
{
    static QPointer<Holder> holder;
    if (!holder)
        holder = new Holder(QCoreApplication::instance());
    return holder->service;
}
