#pragma once

#include "pills/NotePill.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QRegion>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// What the "Numbers" tool uses; shared() fills it with the real ones.
struct NumberGrabServices
{
    std::function<bool()> screenAccess;
    // The notch's screen, else the main one (global logical pixels); none without a screen.
    std::function<std::optional<QRect>()> screen;
    // A picture of that part of the screen; `done` gets none when it failed.
    std::function<void(const QRect&, std::function<void(std::optional<QImage>)> done)> capture;
    // This program's visible windows as they stand on screen (global logical
    // pixels): its tool windows by their frames, the notch panel by its live shape.
    std::function<QRegion()> own;
    std::function<QString()> country; // the user's calling code
    std::function<void(const QStringList&)> show;
    std::function<void(const NotePill&, double seconds)> offer;
};

// The "Numbers" tool: the phone numbers visible on the notch's screen.
class NumberGrab : public QObject
{
    Q_OBJECT
public:
    explicit NumberGrab(NumberGrabServices services, QObject* parent = nullptr);
    static NumberGrab& shared();

    // The shell's part: the notch panel, left out of the own windows, and
    // its live shape in global logical pixels.
    struct Links
    {
        std::function<QWidget*()> panel;
        std::function<std::optional<QRectF>()> liveShape;
    };
    static Links& links();
    // This program's visible windows as `own` sees them.
    static QRegion ownWindows();

    void toolTapped();
    bool busy() const { return m_busy; }

    // Blocking: the numbers in the picture's text (English and French
    // recognition); none when the text could not be read.
    static std::optional<QStringList> read(const QImage& picture, const QString& country);
    // `picture` of `screen` with `own` (global logical pixels) painted black.
    static QImage blackOut(QImage picture, const QRect& screen, const QRegion& own);

    // The application link when the desktop has a handler for it, else the
    // click-to-chat web link; both with the digits only.
    static QUrl whatsappURL(const QString& number);
    static void whatsapp(const QString& number);

signals:
    void busyChanged();

private:
    void finish(const std::optional<QStringList>& numbers);

    NumberGrabServices m_services;
    bool m_busy = false;
};
