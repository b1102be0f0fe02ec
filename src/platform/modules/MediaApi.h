#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Qt Multimedia behind the camera mirror and the voice clip player. Its
// objects live on the thread that made them, the interface's.
struct MediaApi
{
    static constexpr int version = 1;

    struct Camera
    {
        // The default video input's id (its device node); none without a camera.
        virtual std::optional<QString> defaultInput() = 0;
        // Makes the capture input; false when it cannot be made.
        virtual bool open(const QString& input) = 0;
        virtual void start() = 0;
        // Stops the picture and lets the input go.
        virtual void stop() = 0;
        virtual ~Camera() = default;
    };
    struct CameraEvents
    {
        std::function<void(const QImage&)> frame;
        std::function<void()> failed; // the camera could not be taken
    };
    virtual std::unique_ptr<Camera> camera(CameraEvents events) = 0;

    struct Player
    {
        // Stops what plays and plays the file.
        virtual void play(const QString& path) = 0;
        virtual void stop() = 0;
        virtual ~Player() = default;
    };
    // `playing` hears the file being played, and empty when it ends or fails.
    virtual std::unique_ptr<Player> player(std::function<void(const QString&)> playing) = 0;

    // For a worker, after the load and before the first camera or player: the
    // backend's first start (GStreamer, its devices, its playback elements)
    // takes longer than a frame.
    virtual void warmCamera() = 0;
    virtual void warmPlayer() = 0;

    virtual ~MediaApi() = default;
};
