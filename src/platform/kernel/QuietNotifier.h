#pragma once

#include <QObject>

class QSocketNotifier;

// A read watch on a descriptor that is seldom ready: a side X connection, an
// inotify queue, the shared timerfd. The GUI thread's watches share one epoll
// descriptor, because the loop polls every descriptor it watches on each of
// its wakes, dozens of times a frame while the notch moves. Like a
// QSocketNotifier it fires for as long as the descriptor stays readable, and
// for a hang-up or an error. Delete it before its descriptor is closed.
class QuietNotifier final : public QObject
{
    Q_OBJECT
public:
    explicit QuietNotifier(int fd, QObject* parent = nullptr);
    ~QuietNotifier() override;
    Q_DISABLE_COPY_MOVE(QuietNotifier)

    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }

signals:
    void activated();

private:
    int m_fd;
    bool m_enabled = true;
    quint64 m_key = 0;                // its place in the shared watch, 0 if none
    QSocketNotifier* m_own = nullptr; // off the GUI thread, or without epoll; a child
};
