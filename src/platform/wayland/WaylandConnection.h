#pragma once

#include <QObject>

#include <cstdint>
#include <memory>
#include <vector>

class QuietNotifier;
struct wl_display;
struct wl_interface;
struct wl_registry;
struct wl_seat;

// The program's own connection to the Wayland compositor, beside XWayland, for
// what an X client cannot see. Its events are read and dispatched on the main
// loop; what it binds lives there too.
class WaylandConnection : public QObject
{
    Q_OBJECT
public:
    // Made on first use in a Wayland session; null outside one or when the
    // compositor cannot be reached.
    static WaylandConnection* shared();
    // A connection to the named display (a socket name or an absolute path;
    // null for WAYLAND_DISPLAY); null when it cannot be reached.
    static std::unique_ptr<WaylandConnection> open(const char* name);
    ~WaylandConnection() override;

    wl_display* display() const { return m_display; }
    // Whether the compositor announces a global of this interface name.
    bool offers(const char* interface) const;
    // The announced global of this interface, bound at the lower of its
    // version and maxVersion; null when none is announced.
    void* bind(const wl_interface* interface, uint32_t maxVersion);
    // The first seat, bound on first use; null when there is none.
    wl_seat* seat();
    // Sends what is queued; call after a burst of requests.
    void flush();
    // Waits until the compositor has handled every request sent: for setup only.
    bool roundtrip();

    // The services the program uses that the compositor offers, and those it
    // lacks, as the start line tells them.
    QString servicesLine() const;

private:
    struct Global
    {
        uint32_t name = 0;
        QByteArray interface;
        uint32_t version = 0;
    };

    explicit WaylandConnection(wl_display* display);
    void readEvents();
    void dispatchQueued();
    static void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                         uint32_t version);
    static void onGlobalRemove(void* data, wl_registry* registry, uint32_t name);

    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_seat* m_seat = nullptr;
    std::vector<Global> m_globals; // as announced, removed ones dropped
    std::unique_ptr<QuietNotifier> m_notifier;
    bool m_broken = false; // the connection failed; nothing more is read
};
