#include "platform/x11/GlobalKeys.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>

#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr quint32 kV = 0x76, kK = 0x6b, kN = 0x6e; // XK_v, XK_k, XK_n
constexpr GlobalKeys::Modifiers kCtrlAlt = Qt::ControlModifier | Qt::AltModifier;
constexpr uint16_t kXCtrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
constexpr int kPatienceMs = 10000;

// Types keys with xdotool, as a person would; true once it ran.
bool type(const QString& keys)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
    return p.waitForFinished(kPatienceMs) && p.exitStatus() == QProcess::NormalExit &&
           p.exitCode() == 0;
}

// What the code under test wrote on standard error while `body` ran.
template <typename F> QString stderrOf(F body)
{
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    std::fflush(stderr);
    const int saved = ::dup(2);
    ::dup2(file.handle(), 2);
    body();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    QFile read(file.fileName());
    EXPECT_TRUE(read.open(QIODevice::ReadOnly));
    return QString::fromUtf8(read.readAll());
}

// Another X client, holding keys of its own.
struct OtherClient
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;

    ~OtherClient()
    {
        xcb_key_symbols_free(symbols);
        xcb_disconnect(c);
    }
    xcb_keycode_t code(quint32 keysym) const
    {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        const xcb_keycode_t first = codes ? codes[0] : 0;
        std::free(codes);
        return first;
    }
    // true when the server let this client have the key
    bool grab(quint32 keysym, uint16_t mods)
    {
        xcb_generic_error_t* e =
            xcb_request_check(c, xcb_grab_key_checked(c, 1, root, mods, code(keysym),
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(e);
        return !e;
    }
    void ungrab(quint32 keysym, uint16_t mods)
    {
        xcb_ungrab_key(c, code(keysym), root, mods);
        sync();
    }
    void sync() { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }
};

TEST(GlobalKeys, CtrlAltVPressesAndReleasesOnceWhateverTheLocks)
{
    const std::unique_ptr<GlobalKeys> keys = GlobalKeys::createSystem();
    ASSERT_TRUE(keys->available());
    ASSERT_EQ(keys->grab(1, kV, kCtrlAlt, {}), GlobalKeys::Grab::grabbed);
    QSignalSpy pressed(keys.get(), &GlobalKeys::pressed);
    QSignalSpy released(keys.get(), &GlobalKeys::released);

    const struct
    {
        const char* name;
        const char* lock; // toggled on before, off after
    } cases[] = {{"no_lock", nullptr}, {"num_lock", "Num_Lock"}, {"caps_lock", "Caps_Lock"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.lock) {
            ASSERT_TRUE(type(QString::fromLatin1(c.lock)));
        }
        ASSERT_TRUE(type(QStringLiteral("ctrl+alt+v")));
        ++n;
        ASSERT_TRUE(QTest::qWaitFor([&] { return released.count() == n; }, kPatienceMs));
        EXPECT_EQ(pressed.count(), n);
        EXPECT_EQ(pressed.last().at(0).toUInt(), 1u);
        EXPECT_EQ(released.last().at(0).toUInt(), 1u);
        if (c.lock) {
            ASSERT_TRUE(type(QString::fromLatin1(c.lock)));
        }
    }
    // a plain v and another combination are not the key
    ASSERT_TRUE(type(QStringLiteral("v")));
    ASSERT_TRUE(type(QStringLiteral("ctrl+v")));
    ASSERT_TRUE(type(QStringLiteral("ctrl+alt+v")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return released.count() == n + 1; }, kPatienceMs));
    EXPECT_EQ(pressed.count(), n + 1);
}

TEST(GlobalKeys, AKeyHeldByAnotherClientIsRefusedUntilItLetsGo)
{
    const std::unique_ptr<GlobalKeys> keys = GlobalKeys::createSystem();
    OtherClient other;
    ASSERT_TRUE(other.grab(kK, kXCtrlAlt));

    GlobalKeys::Grab got = GlobalKeys::Grab::grabbed;
    const QString log = stderrOf([&] { got = keys->grab(2, kK, kCtrlAlt, {}); });
    EXPECT_EQ(got, GlobalKeys::Grab::taken);
    EXPECT_TRUE(log.contains(QStringLiteral("Ctrl+Alt+K is taken"))) << log.toStdString();
    EXPECT_FALSE(keys->holds(2)) << "the settings would call it ours";

    other.ungrab(kK, kXCtrlAlt);
    ASSERT_EQ(keys->grab(2, kK, kCtrlAlt, {}), GlobalKeys::Grab::grabbed);
    EXPECT_TRUE(keys->holds(2));
    QSignalSpy pressed(keys.get(), &GlobalKeys::pressed);
    ASSERT_TRUE(type(QStringLiteral("ctrl+alt+k")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pressed.count() == 1; }, kPatienceMs));
    EXPECT_EQ(pressed.first().at(0).toUInt(), 2u);
}

TEST(GlobalKeys, ARefusalLeavesNoVariantGrabbed)
{
    const std::unique_ptr<GlobalKeys> keys = GlobalKeys::createSystem();
    OtherClient other;
    // only the Num Lock variant is held elsewhere
    ASSERT_TRUE(other.grab(kN, kXCtrlAlt | XCB_MOD_MASK_2));
    EXPECT_EQ(keys->grab(3, kN, kCtrlAlt, {}), GlobalKeys::Grab::taken);
    // the other three are free again, so this client can have them
    for (const uint16_t lock :
         std::array<uint16_t, 3>{0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2}) {
        SCOPED_TRACE(lock);
        EXPECT_TRUE(other.grab(kN, kXCtrlAlt | lock));
    }
}

} // namespace
