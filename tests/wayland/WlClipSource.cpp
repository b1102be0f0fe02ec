// A clipboard owner of the tests' own through data control, for copies that
// offer several types (wl-copy offers one): takes the clipboard with the
// types and values given as MIME VALUE pairs, prints "owning" once the
// compositor has made it the selection, writes a type's value to whoever asks
// for it, prints "cancelled" when another copy replaces it, and quits when its
// input closes.
//
//   wl-clip-source 'text/plain;charset=utf-8' 'secret walrus5' x-kde-passwordManagerHint secret

#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

struct State
{
    wl_seat* seat = nullptr;
    zwlr_data_control_manager_v1* manager = nullptr;
    std::map<std::string, std::string> values;
};

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    auto* s = static_cast<State*>(data);
    if (!s->seat && std::strcmp(interface, wl_seat_interface.name) == 0)
        s->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0)
        s->manager = static_cast<zwlr_data_control_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
}
void onGlobalRemove(void*, wl_registry*, uint32_t) {}

void onSend(void* data, zwlr_data_control_source_v1*, const char* mime, int32_t fd)
{
    const auto* s = static_cast<State*>(data);
    const auto it = s->values.find(mime);
    if (it != s->values.end()) {
        const std::string& value = it->second;
        size_t done = 0;
        while (done < value.size()) {
            const ssize_t n = ::write(fd, value.data() + done, value.size() - done);
            if (n <= 0)
                break;
            done += size_t(n);
        }
    }
    ::close(fd);
}

void onCancelled(void*, zwlr_data_control_source_v1*)
{
    std::printf("cancelled\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: wl-clip-source MIME VALUE [MIME VALUE...]\n");
        return 2;
    }
    // a reader that goes away before the end of a value is no reason to die
    ::signal(SIGPIPE, SIG_IGN);
    State s;
    for (int i = 1; i + 1 < argc; i += 2)
        s.values[argv[i]] = argv[i + 1];

    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "wl-clip-source: no compositor\n");
        return 1;
    }
    static const wl_registry_listener registryListener = {onGlobal, onGlobalRemove};
    wl_registry_add_listener(wl_display_get_registry(display), &registryListener, &s);
    wl_display_roundtrip(display);
    if (!s.seat || !s.manager) {
        std::fprintf(stderr, "wl-clip-source: the compositor offers no seat or no data control\n");
        return 1;
    }
    zwlr_data_control_device_v1* device =
        zwlr_data_control_manager_v1_get_data_device(s.manager, s.seat);
    zwlr_data_control_source_v1* source =
        zwlr_data_control_manager_v1_create_data_source(s.manager);
    static const zwlr_data_control_source_v1_listener sourceListener = {onSend, onCancelled};
    zwlr_data_control_source_v1_add_listener(source, &sourceListener, &s);
    // in the order given, as a program lists its best type first
    for (int i = 1; i + 1 < argc; i += 2)
        zwlr_data_control_source_v1_offer(source, argv[i]);
    zwlr_data_control_device_v1_set_selection(device, source);
    if (wl_display_roundtrip(display) < 0)
        return 1;
    std::printf("owning\n");
    std::fflush(stdout);

    // the device's own events (the offers of the selection) are not listened to
    for (;;) {
        while (wl_display_prepare_read(display) != 0)
            wl_display_dispatch_pending(display);
        wl_display_flush(display);
        pollfd fds[] = {{wl_display_get_fd(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            wl_display_cancel_read(display);
            continue;
        }
        if (fds[0].revents & POLLIN) {
            if (wl_display_read_events(display) < 0)
                return 1;
        } else {
            wl_display_cancel_read(display);
        }
        if (wl_display_dispatch_pending(display) < 0)
            return 1;
        if (fds[1].revents) {
            char buffer[256];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                break;
        }
    }
    zwlr_data_control_source_v1_destroy(source);
    zwlr_data_control_device_v1_destroy(device);
    wl_display_disconnect(display);
    return 0;
}
