// Looks at a real X screen the way a person would: what is drawn at the top
// centre, and where a click lands. Used by the screen test scripts. Each look
// waits until the screen shows what it asks for, or gives up after a bound,
// so a slow machine only makes it wait longer.
//
//   screen-probe notch       the top centre is dark, the rest of the panel's area shows the desktop
//   screen-probe click       a click beside the notch reaches the window below; one on it does not
//   screen-probe open        the open panel is dark under the notch, the desktop shows beside it
//   screen-probe covered     something other than the desktop shows under the notch (any look)
//   screen-probe closed      under the notch the desktop shows again
//   screen-probe compositor  a compositing manager owns its selection
//   screen-probe tab         the veil's tab hangs under the middle of the closed notch
//   screen-probe notab       the closed notch ends at the same depth in its middle and beside it
//   screen-probe coral       a coral disc (the talk circle listening) shows under the notch
//   screen-probe nocoral     no coral shows under the notch
//   screen-probe whiterim    the meeting hourglass runs white down both sides of the closed notch
//   screen-probe coralrim    the hourglass shows coral, and nothing of it is left up the sides
//   screen-probe wings       the closed notch reaches out past its own width on both sides,
//                            with no pill's band under it
//   screen-probe nowings     beside the closed notch the desktop shows on both sides
//   screen-probe shot F      saves the panel's area at the top centre as a PNG
//
// SCREEN_PROBE_PATIENCE (seconds) widens the bound of a wait that must
// outlast a state the test set up, such as a timer's end.

#include <QImage>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace {

// Bounds of every wait: long enough for a loaded machine, reached only on a fault.
constexpr auto kPatience = std::chrono::seconds(20);
constexpr auto kPoll = std::chrono::milliseconds(25);

struct Screen
{
    xcb_connection_t* c = nullptr;
    xcb_screen_t* s = nullptr;
    int width() const { return s->width_in_pixels; }
};

Screen open()
{
    Screen out;
    out.c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(out.c)) {
        std::fprintf(stderr, "screen-probe: no X display\n");
        std::exit(2);
    }
    out.s = xcb_setup_roots_iterator(xcb_get_setup(out.c)).data;
    return out;
}

struct Colour
{
    double r = -1, g = -1, b = -1;
    bool valid() const { return r >= 0; }
    double brightness() const { return valid() ? (r + g + b) / 3 : -1; }
    double distance(const Colour& o) const { return std::hypot(r - o.r, g - o.g, b - o.b); }
};

// Mean colour of a rectangle of the root window.
Colour mean(const Screen& x, int left, int top, int width, int height)
{
    xcb_get_image_reply_t* img =
        xcb_get_image_reply(x.c,
                            xcb_get_image(x.c, XCB_IMAGE_FORMAT_Z_PIXMAP, x.s->root, int16_t(left),
                                          int16_t(top), uint16_t(width), uint16_t(height), ~0u),
                            nullptr);
    if (!img)
        return {};
    const uint8_t* data = xcb_get_image_data(img);
    const int length = xcb_get_image_data_length(img);
    Colour sum{0, 0, 0};
    int n = 0;
    for (int i = 0; i + 3 < length; i += 4) { // 32 bits a pixel: blue, green, red, pad
        sum.b += data[i];
        sum.g += data[i + 1];
        sum.r += data[i + 2];
        ++n;
    }
    std::free(img);
    if (!n)
        return {};
    return {sum.r / n, sum.g / n, sum.b / n};
}

double brightness(const Screen& x, int left, int top, int width, int height)
{
    return mean(x, left, top, width, height).brightness();
}

// Runs `look` until it reports success or the patience runs out; prints the
// last measurement either way. Returns the exit status of the probe.
int until(const char* name, const std::function<bool(std::string&)>& look)
{
    const char* patience = std::getenv("SCREEN_PROBE_PATIENCE");
    const auto bound = patience ? std::chrono::seconds(std::atoi(patience)) : kPatience;
    const auto end = std::chrono::steady_clock::now() + std::max(bound, kPatience);
    std::string seen;
    bool ok = false;
    while (!(ok = look(seen)) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(kPoll);
    std::printf("screen-probe: %s\nscreen-probe %s: %s\n", seen.c_str(), name, ok ? "ok" : "WRONG");
    return ok ? 0 : 1;
}

std::string format(const char* f, double a, double b, double c = 0)
{
    char buf[200];
    std::snprintf(buf, sizeof buf, f, a, b, c);
    return buf;
}

bool notchDrawn(const Screen& x, std::string& seen)
{
    const int w = x.width();
    const double top = brightness(x, w / 2 - 60, 4, 120, 16);
    const double beside = brightness(x, w / 2 - 300, 150, 60, 60);
    const double below = brightness(x, w / 2 - 60, 300, 120, 40);
    seen = format("top centre %.1f, beside the notch %.1f, below it %.1f", top, beside, below);
    return top >= 0 && top < 20 && beside > 60 && below > 60;
}

// The open panel hangs 152 pt from the top edge, 520 pt wide.
enum class Panel { open, covered, closed };

bool panelShows(const Screen& x, Panel want, std::string& seen)
{
    const int w = x.width();
    const Colour under = mean(x, w / 2 - 150, 70, 300, 50);
    // the desktop as it shows far from the notch (a compositor may paint it its own way)
    const Colour desktop = mean(x, 20, x.s->height_in_pixels - 120, 100, 100);
    const double beside = brightness(x, w / 2 - 330, 60, 30, 60);
    seen = format("under the notch %.1f (%.0f from the desktop), beside the open panel %.1f",
                  under.brightness(), under.valid() ? under.distance(desktop) : -1, beside);
    if (!under.valid() || !desktop.valid() || beside <= 60)
        return false;
    switch (want) {
    case Panel::open:
        return under.brightness() < 30;
    case Panel::covered:
        return under.distance(desktop) > 60;
    case Panel::closed:
        return under.distance(desktop) < 20;
    }
    return false;
}

// How far the dark run goes down from the top edge in one column, in pixels.
int darkRun(const Screen& x, int column)
{
    int run = 0;
    while (run < 384 && brightness(x, column, run, 1, 1) < 20)
        ++run;
    return run;
}

// The tab is 22 pt wide: near its middle it hangs 13 pt lower than the notch
// 40 pt aside, which ends where the middle would without it. The columns miss
// the white eye in the tab's centre.
bool tabHangs(const Screen& x, bool want, std::string& seen)
{
    const int w = x.width();
    const int middle = std::min(darkRun(x, w / 2 - 8), darkRun(x, w / 2 + 8));
    const int aside = darkRun(x, w / 2 - 40);
    seen = format("dark down to %.0f in the middle, %.0f beside it", middle, aside);
    if (aside < 10 || aside > 100)
        return false;
    return want ? middle - aside >= 8 : std::abs(middle - aside) <= 2;
}

struct Press
{
    bool target = false; // the press landed in the window below
    int x = 0, y = 0;    // where, in root coordinates
};

// Presses and releases at (px, py); the events go where the server sends them.
void press(const Screen& x, int px, int py)
{
    xcb_test_fake_input(x.c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, x.s->root, int16_t(px),
                        int16_t(py), 0);
    xcb_test_fake_input(x.c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(x.c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(x.c);
}

// Waits for the next press that reaches `target`; false when none comes.
bool nextPress(const Screen& x, xcb_window_t target, Press& out)
{
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < end) {
        while (xcb_generic_event_t* ev = xcb_poll_for_event(x.c)) {
            const bool hit = (ev->response_type & 0x7f) == XCB_BUTTON_PRESS &&
                             reinterpret_cast<xcb_button_press_event_t*>(ev)->event == target;
            if (hit) {
                const auto* p = reinterpret_cast<xcb_button_press_event_t*>(ev);
                out = {true, p->root_x, p->root_y};
            }
            std::free(ev);
            if (hit)
                return true;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return false;
}

bool mapped(const Screen& x, xcb_window_t win)
{
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(x.c, xcb_get_window_attributes(x.c, win), nullptr);
    const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    return viewable;
}

int click(const Screen& x)
{
    const int w = x.width();
    const xcb_window_t win = xcb_generate_id(x.c);
    const uint32_t values[] = {x.s->white_pixel,
                               XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(x.c, XCB_COPY_FROM_PARENT, win, x.s->root, 0, 0, uint16_t(w), 500, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, x.s->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_map_window(x.c, win);
    xcb_flush(x.c);

    // the window manager maps it, then the notch rises above it again
    const int ready = until("window under the notch", [&](std::string& seen) {
        const bool shown = mapped(x, win);
        const double top = brightness(x, w / 2 - 60, 4, 120, 16);
        const double white = brightness(x, 20, 300, 100, 100);
        seen = format("window viewable %.0f, top centre over it %.1f, the window %.1f", shown, top,
                      white);
        return shown && top >= 0 && top < 20 && white > 200;
    });
    if (ready != 0)
        return 1;

    Press got;
    press(x, w / 2 - 250, 200);
    const bool beside = nextPress(x, win, got) && got.x == w / 2 - 250;
    // A press on the notch that reached the window would come before the
    // marker press that follows it: events keep their order.
    press(x, w / 2, 8);
    press(x, 20, 450);
    bool onNotch = false;
    bool marker = false;
    while (!marker && nextPress(x, win, got)) {
        if (got.x == 20 && got.y == 450)
            marker = true;
        else if (got.y < 40)
            onNotch = true;
    }
    std::printf(
        "screen-probe: click beside the notch %s the window below; click on the notch %s it\n",
        beside ? "reached" : "did not reach", onNotch ? "reached" : "did not reach");
    const bool ok = beside && marker && !onNotch;
    std::printf("screen-probe click: %s\n", ok ? "ok" : "WRONG");
    return ok ? 0 : 1;
}

int compositor(const Screen& x)
{
    const char name[] = "_NET_WM_CM_S0";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(x.c, xcb_intern_atom(x.c, 0, std::strlen(name), name), nullptr);
    if (!atom)
        return 1;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    return until("compositor", [&](std::string& seen) {
        xcb_get_selection_owner_reply_t* r =
            xcb_get_selection_owner_reply(x.c, xcb_get_selection_owner(x.c, selection), nullptr);
        const xcb_window_t owner = r ? r->owner : XCB_NONE;
        std::free(r);
        seen = owner != XCB_NONE ? "a compositing manager owns _NET_WM_CM_S0"
                                 : "no owner of _NET_WM_CM_S0";
        return owner != XCB_NONE;
    });
}

// The panel's area at the top centre, 640 x 384; null when the screen gives nothing.
QImage topCentre(const Screen& x)
{
    const int w = 640, h = 384;
    const int left = x.width() / 2 - w / 2;
    xcb_get_image_reply_t* img = xcb_get_image_reply(
        x.c, xcb_get_image(x.c, XCB_IMAGE_FORMAT_Z_PIXMAP, x.s->root, int16_t(left), 0, w, h, ~0u),
        nullptr);
    if (!img)
        return {};
    const QImage out = QImage(xcb_get_image_data(img), w, h, w * 4, QImage::Format_RGB32).copy();
    std::free(img);
    return out;
}

// Pixels under the notch within a small distance of the coral.
bool coralShows(const Screen& x, bool want, std::string& seen)
{
    const QImage image = topCentre(x);
    if (image.isNull())
        return false;
    const Colour coral{242, 144, 107};
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int i = 0; i < image.width(); ++i) {
            const QRgb p = image.pixel(i, y);
            n += Colour{double(qRed(p)), double(qGreen(p)), double(qBlue(p))}.distance(coral) < 20;
        }
    seen = std::to_string(n) + " coral pixels under the notch";
    // the disc is 40 pt across; a few stray pixels of other art do not count
    return want ? n >= 400 : n < 40;
}

// The hourglass's line 1 pt outside the closed notch (190 pt wide, centred):
// white at 0.55 over the desktop, or opaque coral. The warning pill's amber
// symbol holds far less blue than the coral, and its white words lie below
// the notch's top strip.
bool rimShows(const Screen& x, bool coral, std::string& seen)
{
    const QImage image = topCentre(x);
    if (image.isNull())
        return false;
    const auto white = [](QRgb p) { return qRed(p) > 110 && qGreen(p) > 140 && qBlue(p) > 180; };
    const auto orange = [](QRgb p) {
        return qRed(p) > 200 && qGreen(p) >= 115 && qGreen(p) <= 170 && qBlue(p) >= 85 &&
               qBlue(p) <= 135;
    };
    const auto count = [&](int left, int right, int top, int bottom, auto&& test) {
        int n = 0;
        for (int y = top; y <= bottom; ++y)
            for (int i = left; i <= right; ++i)
                n += test(image.pixel(i, y));
        return n;
    };
    const int leftSide = count(205, 240, 2, 16, white);
    const int rightSide = count(400, 435, 2, 16, white);
    const int topWhite = count(150, 490, 2, 16, white);
    const int corals = count(150, 490, 0, 120, orange);
    seen = format("white up the left side %.0f, the right side %.0f, ", leftSide, rightSide) +
           format("across the top %.0f; coral %.0f", topWhite, corals);
    if (coral)
        return corals >= 8 && topWhite == 0;
    return leftSide >= 2 && rightSide >= 2 && corals == 0;
}

// The wings: the strips just outside the closed notch (190 pt wide, centred)
// along its top are dark while they are out, the desktop while they are in.
bool wingsShow(const Screen& x, bool want, std::string& seen)
{
    const int mid = x.width() / 2;
    const double left = brightness(x, mid - 95 - 28, 4, 20, 12);
    const double right = brightness(x, mid + 95 + 8, 4, 20, 12);
    // a pill's band under the notch is not the wings: wait until it has gone
    const double below = brightness(x, mid - 60, 40, 120, 20);
    seen = format("beside the notch: left %.1f, right %.1f; below it %.1f", left, right, below);
    if (left < 0 || right < 0 || below < 60)
        return false;
    return want ? left < 30 && right < 30 : left > 60 && right > 60;
}

int shot(const Screen& x, const char* file)
{
    const QImage image = topCentre(x);
    const bool ok = !image.isNull() && image.save(QString::fromLocal8Bit(file), "PNG");
    std::printf("screen-probe shot: %s %s\n", file, ok ? "written" : "NOT WRITTEN");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string what = argc > 1 ? argv[1] : "";
    const Screen x = open();
    if (what == "notch")
        return until("notch", [&](std::string& seen) { return notchDrawn(x, seen); });
    if (what == "click")
        return click(x);
    if (what == "shot" && argc > 2)
        return shot(x, argv[2]);
    if (what == "compositor")
        return compositor(x);
    if (what == "coral" || what == "nocoral")
        return until(what.c_str(),
                     [&](std::string& seen) { return coralShows(x, what == "coral", seen); });
    if (what == "whiterim" || what == "coralrim")
        return until(what.c_str(),
                     [&](std::string& seen) { return rimShows(x, what == "coralrim", seen); });
    if (what == "wings" || what == "nowings")
        return until(what.c_str(),
                     [&](std::string& seen) { return wingsShow(x, what == "wings", seen); });
    if (what == "tab" || what == "notab")
        return until(what.c_str(),
                     [&](std::string& seen) { return tabHangs(x, what == "tab", seen); });
    const Panel panels[] = {Panel::open, Panel::covered, Panel::closed};
    const char* names[] = {"open", "covered", "closed"};
    for (int i = 0; i < 3; ++i)
        if (what == names[i])
            return until(names[i],
                         [&](std::string& seen) { return panelShows(x, panels[i], seen); });
    std::fprintf(
        stderr,
        "usage: screen-probe notch|click|open|covered|closed|compositor|tab|notab|coral|nocoral|"
        "whiterim|coralrim|wings|nowings|shot FILE\n");
    return 2;
}
