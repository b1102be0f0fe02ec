#pragma once

#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

// A window of a test program on the tests' X server: frameless, left alone by
// the window manager, at a fixed place. It prints "[<tag>] ready" once the
// server shows it, so the script waits for that line, not for a guessed time.
class ReadyWindow : public QWidget
{
public:
    ReadyWindow(const char* tag, const QRect& geometry, const QString& background)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)
        , m_tag(tag)
    {
        setGeometry(geometry);
        setStyleSheet(QStringLiteral("background: ") + background);
    }

    // One line "[<tag>] LINE" on standard output, flushed at once.
    void say(const QString& line) const
    {
        std::printf("[%s] %s\n", m_tag, qPrintable(line));
        std::fflush(stdout);
    }

protected:
    void showEvent(QShowEvent*) override
    {
        QTimer::singleShot(0, this, [this] { waitExposed(); });
    }

private:
    void waitExposed()
    {
        if (windowHandle() && windowHandle()->isExposed()) {
            say(QStringLiteral("ready"));
            return;
        }
        QTimer::singleShot(20, this, [this] { waitExposed(); });
    }

    const char* m_tag; // a literal: "source", "target"
};
