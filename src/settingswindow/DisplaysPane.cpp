#include "settingswindow/DisplaysPane.h"

#include "base/Defaults.h"
#include "shell/ShellDoctor.h"
#include "ui/NoirKit.h"
#include "ui/SettingsKit.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using namespace DisplayPrefs;

QString label(ScreenMode m)
{
    switch (m) {
    case ScreenMode::builtIn:
        return QStringLiteral("The built-in screen (with the notch)");
    case ScreenMode::main:
        return QStringLiteral("The main screen (with the menu bar)");
    case ScreenMode::pointer:
        return QStringLiteral("The screen with the pointer");
    }
    return {};
}

QString label(Notchless n)
{
    switch (n) {
    case Notchless::draw:
        return QStringLiteral("Draw a notch in the menu bar");
    case Notchless::hide:
        return QStringLiteral("Hide Ombry there");
    }
    return {};
}

QString label(FullscreenOpen f)
{
    switch (f) {
    case FullscreenOpen::hidden:
        return QStringLiteral("Stay hidden — a click on the camera still opens it");
    case FullscreenOpen::hover:
        return QStringLiteral("Open on hover");
    case FullscreenOpen::push:
        return QStringLiteral("Open only when pushed against the top");
    case FullscreenOpen::never:
        return QStringLiteral("Never open");
    }
    return {};
}

template <typename E, size_t N> QList<PickerItem> items(const E (&cases)[N])
{
    QList<PickerItem> out;
    for (const E c : cases)
        out.append({label(c), toRaw(c)});
    return out;
}

// The symbol of a screen beside its name.
class ScreenIcon final : public QWidget
{
public:
    ScreenIcon(const QString& symbol, QWidget* parent)
        : QWidget(parent)
        , m_symbol(symbol)
    {
        setFixedSize(18, 18);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Symbols::paint(&p, m_symbol, QRectF(rect()), palette().color(QPalette::WindowText));
    }

private:
    QString m_symbol;
};

void clear(QVBoxLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
}

QWidget* padded(QWidget* inner)
{
    auto* box = new QWidget;
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(14, 8, 14, 8);
    l->addWidget(inner);
    inner->setParent(box);
    return box;
}

} // namespace

Wrapped::Wrapped(const PageFace& face, QWidget* content, QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto* header = new QWidget(this);
    auto* inset = new QVBoxLayout(header);
    inset->setContentsMargins(32, 28, 32, 6);
    inset->addWidget(new PageHeader(face, header));
    stack->addWidget(header);
    content->setParent(this);
    stack->addWidget(content, 1);
}

std::optional<QString> DisplaysPane::emptyLog(bool hasEntries, bool checkedOnce)
{
    if (hasEntries)
        return std::nullopt;
    if (!checkedOnce)
        return QStringLiteral(
            "No check yet — one runs after every wake, unlock and display change.");
    return QStringLiteral("Nothing needed repairing.");
}

DisplaysPane::DisplaysPane(DisplaySources sources, QWidget* parent)
    : QWidget(parent)
    , m_s(std::move(sources))
    , m_mode(DisplayPrefs::mode())
    , m_notchless(DisplayPrefs::notchless())
    , m_fullscreen(DisplayPrefs::fullscreen())
{
    if (!m_s.screens)
        m_s.screens = [] { return ScreenFacts::snapshot(); };
    if (!m_s.lid)
        m_s.lid = [] { return Displays::clamshellClosed(); };
    if (!m_s.doctor)
        m_s.doctor = &ShellDoctor::shared();
    readScreens();

    auto* column = new QWidget;
    auto* sections = new QVBoxLayout(column);
    sections->setContentsMargins(32, 16, 32, 28);
    sections->setSpacing(22);

    auto* choices = new SCard;
    m_modePicker = picker(
        items(allScreenModes), [this] { return QVariant(toRaw(m_mode)); },
        [this](const QVariant& v) { setMode(screenModeFromRaw(v.toString())); });
    m_notchlessPicker = picker(
        items(allNotchless), [this] { return QVariant(toRaw(m_notchless)); },
        [this](const QVariant& v) { setNotchless(notchlessFromRaw(v.toString())); });
    m_fullscreenPicker = picker(
        items(allFullscreenOpen), [this] { return QVariant(toRaw(m_fullscreen)); },
        [this](const QVariant& v) { setFullscreen(fullscreenFromRaw(v.toString())); });
    choices->add(new SRow(QStringLiteral("Show the notch on"), std::nullopt, m_modePicker));
    choices->add(new SDivider);
    choices->add(
        new SRow(QStringLiteral("On a screen without a notch"), std::nullopt, m_notchlessPicker));
    choices->add(new SDivider);
    choices->add(
        new SRow(QStringLiteral("Over a full-screen app"), std::nullopt, m_fullscreenPicker));
    sections->addWidget(choices);

    auto* screens = new SCard(QStringLiteral("Screens"));
    auto* screenBox = new QWidget;
    m_screenRows = new QVBoxLayout(screenBox);
    m_screenRows->setContentsMargins(0, 0, 0, 0);
    m_screenRows->setSpacing(0);
    screens->add(screenBox);
    sections->addWidget(screens);

    auto* log = new SCard(QStringLiteral("Repair log"));
    auto* logBox = new QWidget;
    m_logRows = new QVBoxLayout(logBox);
    m_logRows->setContentsMargins(0, 0, 0, 0);
    m_logRows->setSpacing(0);
    log->add(logBox);
    m_check = new QPushButton(QStringLiteral("Check now"));
    connect(m_check, &QPushButton::clicked, this, &DisplaysPane::checkNow);
    auto* buttonRow = new QWidget;
    auto* buttonLine = new QHBoxLayout(buttonRow);
    buttonLine->setContentsMargins(14, 8, 14, 10);
    buttonLine->addWidget(m_check);
    buttonLine->addStretch(1);
    log->add(buttonRow);
    sections->addWidget(log);
    sections->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(column);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    connect(m_s.doctor, &ShellDoctor::logChanged, this, &DisplaysPane::redrawLog);
    connect(m_s.doctor, &ShellDoctor::lastCheckChanged, this, &DisplaysPane::redrawLog);
    redrawScreens();
    redrawLog();
}

void DisplaysPane::readScreens()
{
    m_screens = m_s.screens();
    m_lid = m_s.lid();
}

void DisplaysPane::setMode(DisplayPrefs::ScreenMode mode)
{
    m_mode = mode;
    DisplayPrefs::setMode(mode);
    if (Displays::onPrefsChanged())
        Displays::onPrefsChanged()();
}

void DisplaysPane::setNotchless(DisplayPrefs::Notchless notchless)
{
    m_notchless = notchless;
    Defaults::standard().set(QStringLiteral("display.notchless"), toRaw(notchless));
    if (Displays::onPrefsChanged())
        Displays::onPrefsChanged()();
}

void DisplaysPane::setFullscreen(DisplayPrefs::FullscreenOpen fullscreen)
{
    // the notch reads it when a full-screen app comes to the front
    m_fullscreen = fullscreen;
    DisplayPrefs::setFullscreen(fullscreen);
}

void DisplaysPane::checkNow()
{
    if (m_s.doctor->runNow)
        m_s.doctor->runNow();
    readScreens();
    redrawScreens();
}

void DisplaysPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    readScreens();
    redrawScreens();
}

QStringList DisplaysPane::screenLines() const
{
    QStringList out;
    for (const ScreenInfo& s : m_screens)
        out << s.name + QStringLiteral(" · ") +
                   (s.notch ? QStringLiteral("notch") : QStringLiteral("no notch"));
    if (m_lid)
        out << (*m_lid ? QStringLiteral("Lid closed") : QStringLiteral("Lid open"));
    return out;
}

QStringList DisplaysPane::logLines() const
{
    QStringList out;
    if (const std::optional<QString> empty =
            emptyLog(!m_s.doctor->log().empty(), m_s.doctor->lastCheck().has_value()))
        out << *empty;
    for (const ShellDoctor::Entry& e : m_s.doctor->log())
        out << e.line();
    return out;
}

void DisplaysPane::redrawScreens()
{
    clear(m_screenRows);
    for (const ScreenInfo& s : m_screens) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(14, 8, 14, 8);
        line->setSpacing(8);
        line->addWidget(new ScreenIcon(
            s.builtin ? QStringLiteral("laptopcomputer") : QStringLiteral("display"), row));
        line->addWidget(SettingsInk::label(s.name, 13, row), 1);
        line->addWidget(SettingsInk::label(
            s.notch ? QStringLiteral("notch") : QStringLiteral("no notch"), 13, row, true));
        m_screenRows->addWidget(row);
    }
    if (m_lid)
        m_screenRows->addWidget(padded(
            SettingsInk::label(*m_lid ? QStringLiteral("Lid closed") : QStringLiteral("Lid open"),
                               13, nullptr, true)));
}

void DisplaysPane::redrawLog()
{
    clear(m_logRows);
    const ShellDoctor& doctor = *m_s.doctor;
    if (const std::optional<QString> empty =
            emptyLog(!doctor.log().empty(), doctor.lastCheck().has_value()))
        m_logRows->addWidget(padded(SettingsInk::label(*empty, 13, nullptr, true)));
    const QLocale locale;
    for (const ShellDoctor::Entry& e : doctor.log()) {
        auto* box = new QWidget;
        auto* stack = new QVBoxLayout(box);
        stack->setContentsMargins(14, 6, 14, 6);
        stack->setSpacing(2);
        stack->addWidget(SettingsInk::label(
            locale.toString(e.at.toLocalTime(), QLocale::ShortFormat), 11, box, true));
        QLabel* line = SettingsInk::label(e.line(), 13, box);
        line->setWordWrap(true);
        if (!e.fixed) {
            QPalette red = line->palette();
            red.setColor(QPalette::WindowText, IOS::red());
            line->setPalette(red);
        }
        stack->addWidget(line);
        m_logRows->addWidget(box);
    }
}
