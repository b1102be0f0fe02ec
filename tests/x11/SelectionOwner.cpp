#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// A clipboard owner of the tests' own. It takes the CLIPBOARD selection with a
// window of its own and at first leaves every request for it unanswered. It
// says "owning" once it owns the clipboard, takes one command per input line
// and answers each with "done <command>"; it quits when its input closes.
//   take            takes the clipboard again, with the same window
//   asked           prints "asked N": how many requests for the clipboard came so far
//   pieces N SIZE   from now on answers with a text of N letters 'p', sent in
//                   pieces of SIZE bytes (the INCR transfer), and takes the clipboard again
namespace {

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

struct Owner
{
    xcb_connection_t* c;
    xcb_window_t window;
    xcb_atom_t clipboard, targets, utf8, incr;
    int asked = 0;
    bool answering = false;
    std::string text;
    size_t pieceSize = 0;
    // the transfer in pieces under way
    xcb_window_t requestor = XCB_NONE;
    xcb_atom_t property = XCB_NONE;
    size_t sent = 0;
    bool ended = false;

    // true once the server names the window the clipboard's owner
    bool take()
    {
        xcb_set_selection_owner(c, window, clipboard, XCB_CURRENT_TIME);
        xcb_get_selection_owner_reply_t* r =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
        const bool owns = r && r->owner == window;
        std::free(r);
        return owns;
    }

    void notify(const xcb_selection_request_event_t& q, xcb_atom_t property)
    {
        xcb_selection_notify_event_t n{};
        n.response_type = XCB_SELECTION_NOTIFY;
        n.time = q.time;
        n.requestor = q.requestor;
        n.selection = q.selection;
        n.target = q.target;
        n.property = property;
        xcb_send_event(c, 0, q.requestor, 0, reinterpret_cast<const char*>(&n));
    }

    void answer(const xcb_selection_request_event_t& q)
    {
        const xcb_atom_t into = q.property == XCB_NONE ? q.target : q.property;
        if (q.target == targets) {
            const xcb_atom_t offered[] = {targets, utf8};
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, q.requestor, into, XCB_ATOM_ATOM, 32, 2,
                                offered);
            notify(q, into);
        } else if (q.target == utf8) {
            // the requestor deletes the property for every next piece
            const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(c, q.requestor, XCB_CW_EVENT_MASK, &mask);
            const uint32_t size = uint32_t(text.size());
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, q.requestor, into, incr, 32, 1, &size);
            requestor = q.requestor;
            property = into;
            sent = 0;
            ended = false;
            notify(q, into);
        } else {
            notify(q, XCB_NONE);
        }
    }

    void nextPiece(const xcb_property_notify_event_t& e)
    {
        if (e.window != requestor || e.atom != property || e.state != XCB_PROPERTY_DELETE || ended)
            return;
        const size_t n = std::min(pieceSize, text.size() - sent);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, property, utf8, 8, uint32_t(n),
                            text.data() + sent);
        sent += n;
        ended = n == 0;
    }

    void handle(xcb_generic_event_t* ev)
    {
        switch (ev->response_type & 0x7f) {
        case XCB_SELECTION_REQUEST:
            ++asked;
            if (answering)
                answer(*reinterpret_cast<xcb_selection_request_event_t*>(ev));
            break;
        case XCB_PROPERTY_NOTIFY:
            nextPiece(*reinterpret_cast<xcb_property_notify_event_t*>(ev));
            break;
        default:
            break;
        }
    }

    bool run(const std::string& command)
    {
        if (command == "take")
            return take();
        if (command == "asked")
            say("asked " + std::to_string(asked));
        unsigned long letters = 0, size = 0;
        if (std::sscanf(command.c_str(), "pieces %lu %lu", &letters, &size) == 2 && size > 0) {
            text.assign(letters, 'p');
            pieceSize = size;
            answering = true;
            return take();
        }
        return true;
    }
};

} // namespace

int main()
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "selection-owner: no X server\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    Owner owner{.c = c,
                .window = xcb_generate_id(c),
                .clipboard = atom(c, "CLIPBOARD"),
                .targets = atom(c, "TARGETS"),
                .utf8 = atom(c, "UTF8_STRING"),
                .incr = atom(c, "INCR")};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, owner.window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    if (!owner.take()) {
        std::fprintf(stderr, "selection-owner: could not take the clipboard\n");
        return 1;
    }
    say("owning");

    std::string pending;
    pollfd fds[] = {{STDIN_FILENO, POLLIN, 0}, {xcb_get_file_descriptor(c), POLLIN, 0}};
    for (;;) {
        while (xcb_generic_event_t* ev = xcb_poll_for_event(c)) {
            owner.handle(ev);
            std::free(ev);
        }
        xcb_flush(c);
        if (xcb_connection_has_error(c))
            return 1;
        if (::poll(fds, 2, -1) < 0 || !(fds[0].revents & (POLLIN | POLLHUP)))
            continue;
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0)
            return 0;
        pending.append(buffer, size_t(n));
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string command = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!owner.run(command))
                return 1;
            say("done " + command);
        }
    }
}
