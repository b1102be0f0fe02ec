#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSocketNotifier>
#include <QVBoxLayout>
#include <QWidget>

#include <unistd.h>

#include <cstdio>

// A call app for the hang-up walk over the real accessibility bus. It prints
// one line per event and quits when its standard input closes.
//
//   hangup-window buttons   "Voice call" with "End meeting for all" and "Leave call"
//   hangup-window none      "Voice call" with a "Mute" button only
//   hangup-window zoom      "Zoom Meeting" with no button at all
namespace {

void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// A main window, which AT-SPI lists as a frame, as call apps' windows are.
class CallWindow final : public QMainWindow
{
public:
    explicit CallWindow(const QString& mode)
    {
        auto* content = new QWidget(this);
        setCentralWidget(content);
        auto* layout = new QVBoxLayout(content);
        if (mode == QLatin1String("zoom")) {
            setWindowTitle(QStringLiteral("Zoom Meeting"));
            layout->addWidget(new QLabel(QStringLiteral("Meeting in progress"), content));
            return;
        }
        setWindowTitle(QStringLiteral("Voice call"));
        const QStringList buttons =
            mode == QLatin1String("buttons")
                ? QStringList{QStringLiteral("End meeting for all"), QStringLiteral("Leave call")}
                : QStringList{QStringLiteral("Mute")};
        for (const QString& text : buttons) {
            auto* button = new QPushButton(text, content);
            connect(button, &QPushButton::clicked, this,
                    [text] { say(QStringLiteral("pressed ") + text); });
            layout->addWidget(button);
        }
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        say(QStringLiteral("closed"));
        event->accept();
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromUtf8(argv[1]) : QStringLiteral("buttons");
    CallWindow window(mode);
    window.resize(320, 200);
    window.show();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    say(QStringLiteral("shown"));
    return app.exec();
}
