// Looks at a real X screen the way a person would: what is drawn at the top
// centre, and where a click lands. Used by scripts/screen-test.
//
//   screen-probe notch   the top centre is dark, the rest of the panel's area shows the desktop
//   screen-probe click   a click beside the notch reaches the window below; one on it does not
//   screen-probe open    the open panel is dark under the notch, the desktop shows beside it
//   screen-probe closed  under the notch the desktop shows again
//   screen-probe shot F  saves the panel's area at the top centre as a PNG

#include <QImage>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

struct Screen
{
    xcb_connection_t* c = nullptr;
    xcb_screen_t* s = nullptr;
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

// Mean brightness 0..255 of a rectangle of the root window.
double brightness(const Screen& x, int left, int top, int width, int height)
{
    xcb_get_image_reply_t* img = xcb_get_image_reply(
        x.c,
        xcb_get_image(x.c, XCB_IMAGE_FORMAT_Z_PIXMAP, x.s->root, int16_t(left), int16_t(top),
                      uint16_t(width), uint16_t(height), ~0u),
        nullptr);
    if (!img)
        return -1;
    const uint8_t* data = xcb_get_image_data(img);
    const int length = xcb_get_image_data_length(img);
    double sum = 0;
    int n = 0;
    for (int i = 0; i + 3 < length; i += 4) { // 32 bits a pixel: blue, green, red, pad
        sum += (data[i] + data[i + 1] + data[i + 2]) / 3.0;
        ++n;
    }
    std::free(img);
    return n ? sum / n : -1;
}

int notch(const Screen& x)
{
    const int w = x.s->width_in_pixels;
    const double top = brightness(x, w / 2 - 60, 4, 120, 16);
    const double beside = brightness(x, w / 2 - 300, 150, 60, 60);
    const double below = brightness(x, w / 2 - 60, 300, 120, 40);
    std::printf("screen-probe: top centre %.1f, beside the notch %.1f, below it %.1f\n", top, beside, below);
    const bool ok = top >= 0 && top < 20 && beside > 60 && below > 60;
    std::printf("screen-probe notch: %s\n", ok ? "ok" : "WRONG");
    return ok ? 0 : 1;
}

bool pressReaches(const Screen& x, xcb_window_t target, int px, int py)
{
    xcb_test_fake_input(x.c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, x.s->root, int16_t(px), int16_t(py), 0);
    xcb_test_fake_input(x.c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(x.c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(x.c);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
    bool reached = false;
    while (std::chrono::steady_clock::now() < until) {
        while (xcb_generic_event_t* ev = xcb_poll_for_event(x.c)) {
            if ((ev->response_type & 0x7f) == XCB_BUTTON_PRESS
                && reinterpret_cast<xcb_button_press_event_t*>(ev)->event == target)
                reached = true;
            std::free(ev);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return reached;
}

int click(const Screen& x)
{
    const int w = x.s->width_in_pixels;
    const xcb_window_t win = xcb_generate_id(x.c);
    const uint32_t values[] = {x.s->white_pixel, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(x.c, XCB_COPY_FROM_PARENT, win, x.s->root, 0, 0, uint16_t(w), 500, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, x.s->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                      values);
    xcb_map_window(x.c, win);
    xcb_flush(x.c);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200)); // the window manager maps it, the notch rises
    const bool beside = pressReaches(x, win, w / 2 - 250, 200);
    const bool onNotch = pressReaches(x, win, w / 2, 8);
    std::printf("screen-probe: click beside the notch %s the window below; click on the notch %s it\n",
                beside ? "reached" : "did not reach", onNotch ? "reached" : "did not reach");
    const double top = brightness(x, w / 2 - 60, 4, 120, 16);
    std::printf("screen-probe: top centre over a fresh window %.1f\n", top);
    const bool ok = beside && !onNotch && top >= 0 && top < 20;
    std::printf("screen-probe click: %s\n", ok ? "ok" : "WRONG");
    return ok ? 0 : 1;
}

int shot(const Screen& x, const char* file)
{
    const int w = 640, h = 384;
    const int left = x.s->width_in_pixels / 2 - w / 2;
    xcb_get_image_reply_t* img = xcb_get_image_reply(
        x.c, xcb_get_image(x.c, XCB_IMAGE_FORMAT_Z_PIXMAP, x.s->root, int16_t(left), 0, w, h, ~0u), nullptr);
    if (!img)
        return 1;
    QImage out(xcb_get_image_data(img), w, h, w * 4, QImage::Format_RGB32);
    const bool ok = out.copy().save(QString::fromLocal8Bit(file), "PNG");
    std::free(img);
    std::printf("screen-probe shot: %s %s\n", file, ok ? "written" : "NOT WRITTEN");
    return ok ? 0 : 1;
}

// The open panel hangs 152 pt from the top edge, 520 pt wide.
int panel(const Screen& x, bool wantOpen)
{
    const int w = x.s->width_in_pixels;
    const double under = brightness(x, w / 2 - 150, 70, 300, 50);
    const double beside = brightness(x, w / 2 - 330, 60, 30, 60);
    std::printf("screen-probe: under the notch %.1f, beside the open panel %.1f\n", under, beside);
    const bool dark = under >= 0 && under < 30;
    const bool ok = (wantOpen ? dark : under > 60) && beside > 60;
    std::printf("screen-probe %s: %s\n", wantOpen ? "open" : "closed", ok ? "ok" : "WRONG");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string what = argc > 1 ? argv[1] : "";
    const Screen x = open();
    if (what == "notch")
        return notch(x);
    if (what == "click")
        return click(x);
    if (what == "shot" && argc > 2)
        return shot(x, argv[2]);
    if (what == "open" || what == "closed")
        return panel(x, what == "open");
    std::fprintf(stderr, "usage: screen-probe notch|click\n");
    return 2;
}
