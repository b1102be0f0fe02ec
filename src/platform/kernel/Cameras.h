#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

class QuietNotifier;

// Where the cameras are looked for; tests give folders of their own.
struct CameraOptions
{
    QString devDir = QStringLiteral("/dev");
    QString procRoot = QStringLiteral("/proc");
    QString udevData = QStringLiteral("/run/udev/data");
    // Whether an opened node captures video, none when it cannot tell.
    // Empty: the device's own answer (VIDIOC_QUERYCAP).
    std::function<std::optional<bool>(int fd)> query;
};

// The cameras of the computer and whether one runs. Linux does not say which
// program uses a camera, so a camera counts as running while any process
// holds its node open; processes of other users cannot be looked into and are
// not seen.
class Cameras : public QObject
{
    Q_OBJECT
public:
    using Options = CameraOptions;

    struct Use
    {
        bool running = false;
        QList<qint32> pids; // the processes that hold a camera open
        bool operator==(const Use&) const = default;
    };

    static Cameras& shared();
    explicit Cameras(Options options = {}, QObject* parent = nullptr);
    ~Cameras() override;

    // Learns the nodes (their capabilities are queried here, and again only
    // for nodes that come later) and starts watching the device folder.
    void start();
    // The video capture nodes, sorted; metadata nodes are not cameras.
    QStringList devices() const;
    // The video nodes of the device folder whose kind could not be learnt
    // (they would not open, and udev did not say), sorted.
    QStringList unread() const;
    // Open and close of one node make activity(); start() must have run.
    void watch(const QString& node);
    void unwatch(const QString& node);

    Use use() const { return scan(m_options.procRoot, devices()); }
    // Which processes under procRoot hold one of the nodes open.
    static Use scan(const QString& procRoot, const QStringList& nodes);

signals:
    void devicesChanged(); // a node came or went
    void activity();       // a watched node was opened or closed

private:
    void readEvents();
    void learn(const QString& name);
    std::optional<bool> capture(const QString& path) const;
    std::optional<bool> fromUdev(const QString& path) const;

    Options m_options;
    int m_fd = -1;                       // inotify
    int m_devWd = -1;                    // the device folder's watch
    QuietNotifier* m_notifier = nullptr; // a child
    // node path -> whether it captures video; a node whose answer is not
    // known yet (udev has not given access yet) is absent and asked again
    std::map<QString, bool> m_capture;
    QHash<int, QString> m_watches; // watch -> node
};
