#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The camera behind the mirror: the default video input, whether this account
// may open it, and its running picture.
class MirrorCamera : public QObject
{
    Q_OBJECT
public:
    // Qt Multimedia (through GStreamer's v4l2src), from its module. Cheap to
    // make: nothing is loaded and no device is looked at before whenReady().
    static std::unique_ptr<MirrorCamera> createSystem();

    // Runs `ready` on this object's thread once the calls below can be made:
    // at once when they can, else after a load on a worker.
    virtual void whenReady(std::function<void()> ready) { ready(); }

    // The default video input's id (its device node); none without a camera.
    virtual std::optional<QString> defaultInput() = 0;
    // False when the system refuses this account the input's node.
    virtual bool allowed(const QString& input) const = 0;
    // Makes the capture input; false when it cannot be made.
    virtual bool open(const QString& input) = 0;
    // Frames arrive through frame(); a camera that another program holds
    // gives failed() shortly after.
    virtual void start() = 0;
    // Stops the picture and lets the input go.
    virtual void stop() = 0;

signals:
    void frame(const QImage& image);
    void failed(); // the camera could not be taken

protected:
    explicit MirrorCamera(QObject* parent = nullptr)
        : QObject(parent)
    {}
};
