#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTextEdit>
#include <QVBoxLayout>

#include <unistd.h>

#include <cstdio>

// An app for selection and type-back over the real accessibility bus. It
// counts the key events it receives, takes one command per input line and
// answers each with "done <command>"; it quits when its input closes.
//
//   grab-window TITLE            a window with a text edit, a password field and a button
//   grab-window --primary TEXT   no window: owns the PRIMARY selection with TEXT
// In either form, "primary TEXT" and "clipboard TEXT" take that selection with
// the rest of the line, and "drop-primary" and "drop-clipboard" give it up;
// "secret TEXT" takes the clipboard with KDE's password-manager hint "secret",
// and "read-clipboard" prints "formats F,G,...", "text T" and "hint H" of what
// the clipboard holds now, each percent-encoded.
namespace {

void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString encoded(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toPercentEncoding());
}

const QString kHint = QStringLiteral("x-kde-passwordManagerHint");

void offerSecret(const QString& text)
{
    auto* data = new QMimeData; // the clipboard takes it over
    data->setText(text);
    data->setData(kHint, "secret");
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

void readClipboard()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    say(QStringLiteral("formats ") + encoded(data ? data->formats().join(u',') : QString()));
    say(QStringLiteral("text ") + encoded(data ? data->text() : QString()));
    say(QStringLiteral("hint ") + encoded(data ? QString::fromUtf8(data->data(kHint)) : QString()));
}

class KeyCounter final : public QObject
{
public:
    int keys = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // each key event passes the filter once per receiver it is offered to: count windows only
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
            watched->isWindowType())
            ++keys;
        return QObject::eventFilter(watched, event);
    }
};

class DraftWindow final : public QMainWindow
{
public:
    explicit DraftWindow(const QString& title)
    {
        setWindowTitle(title);
        auto* content = new QWidget(this);
        setCentralWidget(content);
        auto* layout = new QVBoxLayout(content);
        edit = new QTextEdit(content);
        edit->setAcceptRichText(false);
        password = new QLineEdit(QStringLiteral("hunter2"), content);
        password->setEchoMode(QLineEdit::Password);
        button = new QPushButton(QStringLiteral("Send"), content);
        button->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(edit);
        layout->addWidget(password);
        layout->addWidget(button);
    }

    // Selects [start, end) of `text` in the edit and gives it the focus.
    void select(const QString& text, int start, int end)
    {
        edit->setPlainText(text);
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
        edit->setFocus();
    }

    QTextEdit* edit = nullptr;
    QLineEdit* password = nullptr;
    QPushButton* button = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    KeyCounter counter;
    app.installEventFilter(&counter);
    const QString first = argc > 1 ? QString::fromUtf8(argv[1]) : QStringLiteral("Draft target");
    std::unique_ptr<DraftWindow> window;
    if (first == QLatin1String("--primary")) {
        QGuiApplication::clipboard()->setText(argc > 2 ? QString::fromUtf8(argv[2]) : QString(),
                                              QClipboard::Selection);
        say(QStringLiteral("owning"));
    } else {
        window = std::make_unique<DraftWindow>(first);
        window->resize(360, 240);
        window->show();
        say(QStringLiteral("shown"));
    }

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, n);
        while (pending.contains('\n')) {
            const qsizetype end = pending.indexOf('\n');
            const QString command = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            if (window && command == QLatin1String("select-words"))
                window->select(QStringLiteral("Hello brave new world"), 6, 15);
            else if (window && command == QLatin1String("select-blanks"))
                window->select(QStringLiteral("Hello    world"), 5, 9);
            else if (window && command == QLatin1String("focus-password"))
                window->password->setFocus();
            else if (window && command == QLatin1String("focus-button"))
                window->button->setFocus();
            else if (window && command == QLatin1String("show-text"))
                say(QStringLiteral("text ") + encoded(window->edit->toPlainText()));
            else if (window && command == QLatin1String("show-password"))
                say(QStringLiteral("password ") + encoded(window->password->text()));
            else if (command == QLatin1String("show-keys"))
                say(QStringLiteral("keys %1").arg(counter.keys));
            else if (command.startsWith(QLatin1String("primary ")))
                QGuiApplication::clipboard()->setText(command.mid(8), QClipboard::Selection);
            else if (command.startsWith(QLatin1String("clipboard ")))
                QGuiApplication::clipboard()->setText(command.mid(10), QClipboard::Clipboard);
            else if (command == QLatin1String("drop-primary"))
                QGuiApplication::clipboard()->clear(QClipboard::Selection);
            else if (command == QLatin1String("drop-clipboard"))
                QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
            else if (command.startsWith(QLatin1String("secret ")))
                offerSecret(command.mid(7));
            else if (command == QLatin1String("read-clipboard"))
                readClipboard();
            say(QStringLiteral("done ") + command);
        }
    });
    return app.exec();
}
