#include "platform/x11/GlobalKeys.h"

#include "base/Log.h"
#include "base/WorkQueue.h"
#include "platform/kernel/QuietNotifier.h"
#include "platform/wayland/WaylandSession.h"
#include "platform/x11/X11.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QPointer>
#include <QStringList>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace {

// The lock modifiers a grab must not depend on: Caps Lock and Num Lock
// (Num Lock sits on Mod2 under every common keyboard map).
constexpr uint16_t kLocks = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;
constexpr std::array<uint16_t, 4> kVariants{0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                            XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

uint16_t xModifiers(GlobalKeys::Modifiers m)
{
    uint16_t out = 0;
    if (m & Qt::ShiftModifier)
        out |= XCB_MOD_MASK_SHIFT;
    if (m & Qt::ControlModifier)
        out |= XCB_MOD_MASK_CONTROL;
    if (m & Qt::AltModifier)
        out |= XCB_MOD_MASK_1;
    return out;
}

// Grabs over a connection of its own, read through a socket notifier, so the
// toolkit's event handling never sees these keys.
class XGlobalKeys final : public GlobalKeys
{
public:
    static std::unique_ptr<XGlobalKeys> open()
    {
        xcb_connection_t* c = X11::connectOwn();
        if (!c)
            return nullptr;
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
        if (!symbols) {
            xcb_disconnect(c);
            return nullptr;
        }
        return std::unique_ptr<XGlobalKeys>(new XGlobalKeys(c, symbols));
    }

    ~XGlobalKeys() override
    {
        m_notifier.reset(); // before its socket closes
        xcb_key_symbols_free(m_symbols);
        xcb_disconnect(m_c);
    }

    bool available() const override { return !xcb_connection_has_error(m_c); }
    Path path() const override { return Path::grab; }
    bool holds(quint32 id) const override
    {
        return std::any_of(m_keys.begin(), m_keys.end(),
                           [id](const auto& key) { return key.second == id; });
    }
    QString trigger(quint32) const override { return {}; }

    Grab grab(quint32 id, quint32 keysym, Modifiers modifiers, const Shortcut&) override
    {
        if (!available())
            return Grab::unavailable;
        const uint16_t mods = xModifiers(modifiers);
        std::vector<xcb_keycode_t> codes;
        if (xcb_keycode_t* found = xcb_key_symbols_get_keycode(m_symbols, keysym)) {
            for (const xcb_keycode_t* k = found; *k != XCB_NO_SYMBOL; ++k)
                codes.push_back(*k);
            std::free(found);
        }
        if (codes.empty()) {
            Log::warn(QStringLiteral("[keys] ") + keyName(keysym, modifiers) +
                      QStringLiteral(" is on no key of this keyboard; it does nothing"));
            return Grab::taken;
        }

        // every variant on every screen, or none of them
        struct Done
        {
            xcb_window_t root;
            xcb_keycode_t code;
            uint16_t mods;
        };
        std::vector<Done> done;
        bool refused = false;
        for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_c));
             it.rem && !refused; xcb_screen_next(&it)) {
            for (const xcb_keycode_t code : codes) {
                for (const uint16_t lock : kVariants) {
                    const xcb_void_cookie_t cookie =
                        xcb_grab_key_checked(m_c, 1, it.data->root, mods | lock, code,
                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
                    if (xcb_generic_error_t* error = xcb_request_check(m_c, cookie)) {
                        std::free(error);
                        refused = true;
                        break;
                    }
                    done.push_back({it.data->root, code, uint16_t(mods | lock)});
                }
                if (refused)
                    break;
            }
        }
        if (refused) {
            for (const Done& d : done)
                xcb_ungrab_key(m_c, d.code, d.root, d.mods);
            sync(); // released before the caller goes on
            Log::warn(QStringLiteral("[keys] ") + keyName(keysym, modifiers) +
                      QStringLiteral(" is taken by another program; it does nothing here"));
            return Grab::taken;
        }
        for (const xcb_keycode_t code : codes)
            m_keys[{code, mods}] = id;
        Log::line("[keys]", QStringLiteral("grabbed ") + keyName(keysym, modifiers));
        // replies may have brought events along, which the notifier never sees
        drainLater();
        return Grab::grabbed;
    }

private:
    XGlobalKeys(xcb_connection_t* c, xcb_key_symbols_t* symbols)
        : m_c(c)
        , m_symbols(symbols)
    {
        m_notifier = std::make_unique<QuietNotifier>(xcb_get_file_descriptor(m_c));
        connect(m_notifier.get(), &QuietNotifier::activated, this, [this] { drain(); });
    }

    // A main-queue item runs only while it is kept.
    void later(std::function<void()> body)
    {
        std::erase_if(m_later, [](const WorkItem& w) { return !w.pending(); });
        m_later.push_back(WorkQueue::main().after(0, this, std::move(body)));
    }

    void drainLater()
    {
        later([this] { drain(); });
    }

    // A round trip: every request sent so far has been handled.
    void sync()
    {
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
        drainLater();
    }

    void drain()
    {
        if (!X11::drainEvents(m_c, [this](const xcb_generic_event_t* ev) { take(ev); })) {
            m_notifier->setEnabled(false);
            Log::warn(QStringLiteral("[keys] the X connection of the global keys broke"));
        }
    }

    void take(const xcb_generic_event_t* ev)
    {
        const uint8_t type = ev->response_type & 0x7f;
        if (type == XCB_MAPPING_NOTIFY) {
            xcb_refresh_keyboard_mapping(m_symbols, reinterpret_cast<xcb_mapping_notify_event_t*>(
                                                        const_cast<xcb_generic_event_t*>(ev)));
            return;
        }
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            return;
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(ev);
        const uint16_t mods = key->state & uint16_t(~kLocks) & 0xff;
        const auto it = m_keys.find({key->detail, mods});
        const bool press = type == XCB_KEY_PRESS;
        std::optional<quint32> id;
        if (it != m_keys.end())
            id = it->second;
        else if (!press && m_held.contains(key->detail))
            id = m_held.at(key->detail); // its modifiers were let go first
        if (!id)
            return;
        if (press)
            m_held[key->detail] = *id;
        else
            m_held.erase(key->detail);
        const quint32 which = *id;
        later([this, which, press] {
            if (press)
                emit pressed(which);
            else
                emit released(which);
        });
    }

    xcb_connection_t* m_c = nullptr;
    xcb_key_symbols_t* m_symbols = nullptr;
    std::unique_ptr<QuietNotifier> m_notifier;
    std::map<std::pair<xcb_keycode_t, uint16_t>, quint32> m_keys; // (keycode, modifiers) -> id
    std::map<xcb_keycode_t, quint32> m_held; // keys pressed and not yet released -> id
    std::vector<WorkItem> m_later;           // deliveries waiting for their turn
};

class NullGlobalKeys final : public GlobalKeys
{
public:
    Grab grab(quint32, quint32, Modifiers, const Shortcut&) override { return Grab::unavailable; }
    bool available() const override { return false; }
    Path path() const override { return Path::none; }
    bool holds(quint32) const override { return false; }
    QString trigger(quint32) const override { return {}; }
};

} // namespace

std::unique_ptr<GlobalKeys> GlobalKeys::createSystem()
{
    // an X grab there holds only while an X window has the focus
    if (WaylandSession::active())
        return createOnPortal(QDBusConnection::sessionBus());
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        if (auto x = XGlobalKeys::open())
            return x;
    }
    return std::make_unique<NullGlobalKeys>();
}

GlobalKeys& GlobalKeys::shared()
{
    static QPointer<GlobalKeys> instance;
    if (!instance) {
        std::unique_ptr<GlobalKeys> made = createSystem();
        made->setParent(QCoreApplication::instance());
        instance = made.release();
    }
    return *instance;
}

namespace {

// The held modifiers by the names given for Ctrl, Alt and Shift, in that order.
QStringList modifierNames(GlobalKeys::Modifiers modifiers, const std::array<QStringView, 3>& names)
{
    QStringList out;
    const Qt::KeyboardModifier keys[] = {Qt::ControlModifier, Qt::AltModifier, Qt::ShiftModifier};
    for (size_t i = 0; i < names.size(); ++i)
        if (modifiers & keys[i])
            out << names[i].toString();
    return out;
}

} // namespace

QString GlobalKeys::keyName(quint32 keysym, Modifiers modifiers)
{
    QStringList parts = modifierNames(modifiers, {u"Ctrl", u"Alt", u"Shift"});
    // Latin-1 keysyms are their characters
    if (keysym > 0x20 && keysym < 0x100)
        parts << QString(QChar(char16_t(keysym))).toUpper();
    else
        parts << QStringLiteral("key 0x") + QString::number(keysym, 16);
    return parts.join(u'+');
}

QString GlobalKeys::portalTrigger(quint32 keysym, Modifiers modifiers)
{
    // letters and digits are the names of their own keysyms
    const bool plain = (keysym >= '0' && keysym <= '9') || (keysym >= 'a' && keysym <= 'z');
    if (!plain)
        return {};
    QStringList parts = modifierNames(modifiers, {u"CTRL", u"ALT", u"SHIFT"});
    parts << QString(QChar(char16_t(keysym)));
    return parts.join(u'+');
}
