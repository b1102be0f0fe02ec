#pragma once

#include "privacy/MirrorCamera.h"

// A camera the test sets up: whether there is one, whether this account may
// open it and whether its input can be made; fail() and push() act as the
// camera would once it runs.
class FakeMirrorCamera final : public MirrorCamera
{
public:
    std::optional<QString> input = QStringLiteral("/dev/video0");
    bool mayOpen = true;
    bool inputMade = true;
    bool streaming = false;
    int opens = 0;

    std::optional<QString> defaultInput() override { return input; }
    bool allowed(const QString&) const override { return mayOpen; }
    bool open(const QString&) override
    {
        ++opens;
        return inputMade;
    }
    void start() override { streaming = true; }
    void stop() override { streaming = false; }

    void fail() { emit failed(); }
    void push(const QImage& image) { emit frame(image); }
};
