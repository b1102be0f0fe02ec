// A pointer and a keyboard of the compositor's own, driven by a test: reads
// one step a line on standard input and answers "ok <step>" once the
// compositor has handled it, "error <step>" when it cannot be done.
//
//   move X Y        the pointer to (X, Y) in the output's logical pixels
//   down | up       the left button pressed or released
//   click           down and up
//   key COMBO       keys pressed in order and released in reverse, as
//                   "a", "Escape", "ctrl+alt+v" (xkb key names, us layout)
//
// The keyboard is made at the first key, so a run that moves only shows the
// seat no keyboard.

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Globals
{
    wl_seat* seat = nullptr;
    wl_output* output = nullptr;
    zwlr_virtual_pointer_manager_v1* pointers = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboards = nullptr;
    int width = 0; // the output's current mode
    int height = 0;
};

uint32_t now()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void onMode(void* data, wl_output*, uint32_t flags, int32_t w, int32_t h, int32_t)
{
    auto* g = static_cast<Globals*>(data);
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        g->width = w;
        g->height = h;
    }
}
void onGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                const char*, int32_t)
{}
void onDone(void*, wl_output*) {}
void onScale(void*, wl_output*, int32_t) {}
void onName(void*, wl_output*, const char*) {}
void onDescription(void*, wl_output*, const char*) {}
const wl_output_listener kOutput = {onGeometry, onMode, onDone, onScale, onName, onDescription};

void onGlobal(void* data, wl_registry* r, uint32_t name, const char* interface, uint32_t version)
{
    auto* g = static_cast<Globals*>(data);
    const std::string i = interface;
    if (i == wl_seat_interface.name && !g->seat) {
        g->seat = static_cast<wl_seat*>(wl_registry_bind(r, name, &wl_seat_interface, 1));
    } else if (i == wl_output_interface.name && !g->output) {
        g->output = static_cast<wl_output*>(
            wl_registry_bind(r, name, &wl_output_interface, std::min(version, 4u)));
        wl_output_add_listener(g->output, &kOutput, g);
    } else if (i == zwlr_virtual_pointer_manager_v1_interface.name) {
        g->pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(r, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    } else if (i == zwp_virtual_keyboard_manager_v1_interface.name) {
        g->keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(r, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    }
}
void onGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {onGlobal, onGlobalRemove};

// An ordinary "us" keyboard: its keymap handed over in a memory file, its
// modifier state kept as the compositor would.
class Keyboard
{
public:
    bool open(zwp_virtual_keyboard_manager_v1* manager, wl_seat* seat)
    {
        m_ctx = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        const xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
        m_keymap =
            m_ctx ? xkb_keymap_new_from_names(m_ctx, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
        if (!m_keymap)
            return false;
        m_state = xkb_state_new(m_keymap);
        char* text = xkb_keymap_get_as_string(m_keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
        const size_t size = std::strlen(text) + 1;
        const int fd = memfd_create("keymap", MFD_CLOEXEC);
        const bool written = fd >= 0 && write(fd, text, size) == ssize_t(size);
        std::free(text);
        if (!written)
            return false;
        m_kb = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, seat);
        zwp_virtual_keyboard_v1_keymap(m_kb, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, uint32_t(size));
        close(fd);
        return true;
    }

    // xkb key codes of the combo's keys; empty when one is unknown
    std::vector<xkb_keycode_t> codes(const std::string& combo) const
    {
        std::vector<xkb_keycode_t> out;
        std::stringstream parts(combo);
        std::string part;
        while (std::getline(parts, part, '+')) {
            const xkb_keycode_t code = find(alias(part));
            if (!code)
                return {};
            out.push_back(code);
        }
        return out;
    }

    void press(xkb_keycode_t code, bool down)
    {
        zwp_virtual_keyboard_v1_key(m_kb, now(), code - 8,
                                    down ? WL_KEYBOARD_KEY_STATE_PRESSED
                                         : WL_KEYBOARD_KEY_STATE_RELEASED);
        xkb_state_update_key(m_state, code, down ? XKB_KEY_DOWN : XKB_KEY_UP);
        zwp_virtual_keyboard_v1_modifiers(
            m_kb, xkb_state_serialize_mods(m_state, XKB_STATE_MODS_DEPRESSED),
            xkb_state_serialize_mods(m_state, XKB_STATE_MODS_LATCHED),
            xkb_state_serialize_mods(m_state, XKB_STATE_MODS_LOCKED),
            xkb_state_serialize_layout(m_state, XKB_STATE_LAYOUT_EFFECTIVE));
    }

    bool ready() const { return m_kb; }

private:
    static std::string alias(const std::string& name)
    {
        if (name == "ctrl")
            return "Control_L";
        if (name == "alt")
            return "Alt_L";
        if (name == "shift")
            return "Shift_L";
        if (name == "super")
            return "Super_L";
        return name;
    }

    // the first key whose base level gives the key symbol
    xkb_keycode_t find(const std::string& name) const
    {
        const xkb_keysym_t sym = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
        if (sym == XKB_KEY_NoSymbol)
            return 0;
        for (xkb_keycode_t k = xkb_keymap_min_keycode(m_keymap);
             k <= xkb_keymap_max_keycode(m_keymap); ++k) {
            const xkb_keysym_t* syms = nullptr;
            const int n = xkb_keymap_key_get_syms_by_level(m_keymap, k, 0, 0, &syms);
            for (int i = 0; i < n; ++i)
                if (syms[i] == sym)
                    return k;
        }
        return 0;
    }

    xkb_context* m_ctx = nullptr;
    xkb_keymap* m_keymap = nullptr;
    xkb_state* m_state = nullptr;
    zwp_virtual_keyboard_v1* m_kb = nullptr;
};

} // namespace

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "wl-input: no Wayland display\n");
        return 1;
    }
    Globals g;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, &g);
    wl_display_roundtrip(display);
    wl_display_roundtrip(display); // the output's mode
    if (!g.seat || !g.pointers || g.width <= 0 || g.height <= 0) {
        std::fprintf(stderr,
                     "wl-input: the compositor offers no seat, output or virtual pointer\n");
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g.pointers, g.seat);
    Keyboard keyboard;
    std::string line;
    const auto button = [pointer](bool down) {
        zwlr_virtual_pointer_v1_button(pointer, now(), BTN_LEFT,
                                       down ? WL_POINTER_BUTTON_STATE_PRESSED
                                            : WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(pointer);
    };
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string verb;
        in >> verb;
        bool done = true;
        if (verb == "move") {
            int x = -1;
            int y = -1;
            in >> x >> y;
            done = x >= 0 && y >= 0 && x <= g.width && y <= g.height;
            if (done) {
                zwlr_virtual_pointer_v1_motion_absolute(pointer, now(), uint32_t(x), uint32_t(y),
                                                        uint32_t(g.width), uint32_t(g.height));
                zwlr_virtual_pointer_v1_frame(pointer);
            }
        } else if (verb == "down" || verb == "up") {
            button(verb == "down");
        } else if (verb == "click") {
            button(true);
            button(false);
        } else if (verb == "key") {
            std::string combo;
            in >> combo;
            if (!keyboard.ready() && (!g.keyboards || !keyboard.open(g.keyboards, g.seat)))
                done = false;
            const std::vector<xkb_keycode_t> codes =
                done ? keyboard.codes(combo) : std::vector<xkb_keycode_t>{};
            done = !codes.empty();
            for (xkb_keycode_t c : codes)
                keyboard.press(c, true);
            for (auto it = codes.rbegin(); it != codes.rend(); ++it)
                keyboard.press(*it, false);
        } else if (!verb.empty()) {
            done = false;
        }
        if (wl_display_roundtrip(display) < 0) {
            std::fprintf(stderr, "wl-input: the compositor closed the connection\n");
            return 1;
        }
        std::printf("%s %s\n", done ? "ok" : "error", line.c_str());
        std::fflush(stdout);
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
