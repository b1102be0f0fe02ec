// "Notes & Timers" on models of its own, driven through its fields and
// buttons as a person would, and drawn offscreen into renders/desk/.
#include "Desk/widgets/WidgetsView.h"

#include "Desk/DeskTimers.h"
#include "Desk/TimerViews.h"
#include "Desk/widgets/DeskNotes.h"
#include "Desk/widgets/DeskShortcuts.h"
#include "Desk/widgets/DeskTodos.h"
#include "Desk/widgets/WidgetsWindow.h"
#include "TestPrint.h"
#include "base/Defaults.h"
#include "fakes/FakeStrictTimer.h"
#include "fakes/FakeWorkQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QDateTime kWidgetsViewNow(QDate(2026, 10, 1), QTime(9, 0), QTimeZone::utc());

Defaults::FileRead refuse(const QString&)
{
    return {Defaults::FileRead::Kind::refused, {}, QStringLiteral("denied")};
}

struct ViewRig
{
    QTemporaryDir dir;
    QDateTime now = kWidgetsViewNow;
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    FakeStrictTimer timer;
    FakeWorkQueue queue;
    int timerIds = 0;
    int todoIds = 0;
    std::unique_ptr<DeskTimers> timers = std::make_unique<DeskTimers>(
        DeskTimers::Services{.now = [this] { return now; },
                             .refresh = [] {},
                             .makeId = [this] { return QStringLiteral("t%1").arg(++timerIds); },
                             .settings = settings.get(),
                             .timer = &timer,
                             .tell = [](PhoneEvent, const QString&, const QString&) {},
                             .publish = [](const auto&) {}});
    std::unique_ptr<DeskTodos> todos;
    std::unique_ptr<DeskNotes> notes;
    std::unique_ptr<DeskShortcuts> shortcuts;
    std::unique_ptr<WidgetsView> view;

    // The models on the folder, `read` in place of the disk when given.
    explicit ViewRig(const Defaults::FileReader& read = {})
        : todos(std::make_unique<DeskTodos>(DeskTodos::Services{
              .folder = dir.path(),
              .read = read,
              .now = [this] { return now; },
              .makeId = [this] { return QStringLiteral("d%1").arg(++todoIds); }}))
        , notes(std::make_unique<DeskNotes>(DeskNotes::Services{
              .folder = dir.path(), .read = read, .queue = &queue, .now = [this] { return now; }}))
        , shortcuts(
              std::make_unique<DeskShortcuts>(DeskShortcuts::Services{.settings = settings.get()}))
    {
        todos->load();
        notes->load();
    }
    WidgetsView& make()
    {
        view = std::make_unique<WidgetsView>(WidgetsView::Models{.timers = timers.get(),
                                                                 .todos = todos.get(),
                                                                 .notes = notes.get(),
                                                                 .shortcuts = shortcuts.get(),
                                                                 .now = [this] { return now; }});
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->show();
        QCoreApplication::processEvents();
        return *view;
    }
};

// What a person sees: rows taken out of a rebuilt list are hidden until they go.
QStringList shown(const QWidget& w)
{
    QStringList out;
    for (const QLabel* l : w.findChildren<QLabel*>())
        if (!l->text().isEmpty() && l->isVisibleTo(&w))
            out << l->text();
    for (const QPushButton* b : w.findChildren<QPushButton*>())
        if (!b->text().isEmpty() && b->isVisibleTo(&w))
            out << b->text();
    return out;
}

QPushButton* button(const QWidget& w, const QString& text)
{
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == text && b->isVisibleTo(&w))
            return b;
    return nullptr;
}

QLineEdit* field(const QWidget& w, const QString& placeholder)
{
    for (QLineEdit* e : w.findChildren<QLineEdit*>())
        if (e->placeholderText() == placeholder)
            return e;
    return nullptr;
}

TEST(WidgetsView, ACustomTimerTakesTheTypedMinutesAndKeepsTheLabel)
{
    ViewRig rig;
    WidgetsView& view = rig.make();
    QLineEdit* minutes = field(view, QStringLiteral("Minutes"));
    QLineEdit* label = field(view, QStringLiteral("Label (optional)"));
    QPushButton* start = button(view, QStringLiteral("Start"));
    ASSERT_TRUE(minutes && label && start);
    for (const char* refused : {"0", "1441", "ten", ""}) {
        minutes->setText(QString::fromLatin1(refused));
        EXPECT_FALSE(start->isEnabled()) << refused;
    }
    QTest::keyClicks(minutes, QStringLiteral("90"));
    QTest::keyClicks(label, QStringLiteral("Tea"));
    ASSERT_TRUE(start->isEnabled());
    start->click();
    ASSERT_EQ(rig.timers->timers().size(), 1);
    EXPECT_EQ(rig.timers->timers()[0].label, QStringLiteral("Tea"));
    EXPECT_EQ(rig.timers->timers()[0].start.secsTo(rig.timers->timers()[0].end), 90 * 60);
    EXPECT_TRUE(minutes->text().isEmpty());
    EXPECT_EQ(label->text(), QStringLiteral("Tea"));

    button(view, QStringLiteral("25 min"))->click();
    EXPECT_EQ(rig.timers->timers()[1].label, QStringLiteral("Tea"))
        << "a preset takes the label too";
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown(view).contains(QStringLiteral("1:30:00")));
    button(view, QStringLiteral("Pause"))->click(); // the first row: the 25 minutes end first
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.timers->timers()[1].pausedLeft.has_value());
    EXPECT_TRUE(shown(view).contains(QStringLiteral("Resume")));
    button(view, QStringLiteral("Stop"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.timers->timers().size(), 1);
}

TEST(WidgetsView, TheToDoHeaderCountsTheOpenOnes)
{
    ViewRig rig;
    WidgetsView& view = rig.make();
    QLineEdit* add = field(view, QStringLiteral("Add a to-do"));
    ASSERT_TRUE(add);
    QTest::keyClick(add, Qt::Key_Return);
    EXPECT_TRUE(rig.todos->items().isEmpty()) << "Return in an empty field adds nothing";
    EXPECT_FALSE(button(view, QStringLiteral("Add"))->isEnabled());
    for (const char* text : {"milk", "bread"}) {
        QTest::keyClicks(add, QString::fromLatin1(text));
        QTest::keyClick(add, Qt::Key_Return);
    }
    EXPECT_TRUE(add->text().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown(view).contains(QStringLiteral("To-do · 2 open")));
    rig.todos->toggle(QStringLiteral("d1"));
    rig.todos->toggle(QStringLiteral("d2"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown(view).contains(QStringLiteral("To-do")));
    EXPECT_FALSE(shown(view).contains(QStringLiteral("To-do · 2 open")));
}

TEST(WidgetsView, HidingTheWindowSavesThePadAtOnce)
{
    ViewRig rig;
    WidgetsView& view = rig.make();
    QPlainTextEdit* editor = view.findChild<QPlainTextEdit*>();
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, QStringLiteral("call Sam"));
    EXPECT_FALSE(QFile::exists(rig.notes->notesPath())) << "still within the delay";
    view.hide();
    QFile f(rig.notes->notesPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "call Sam");
}

TEST(WidgetsView, AReadOnlyPadAndListSaySoAndTakeNoEdits)
{
    ViewRig rig(refuse);
    WidgetsView& view = rig.make();
    EXPECT_FALSE(view.findChild<QPlainTextEdit*>()->isEnabled());
    const QStringList texts = shown(view);
    EXPECT_TRUE(
        texts.contains(QStringLiteral("The to-do file couldn't be read — left untouched.")));
    EXPECT_TRUE(texts.contains(rig.notes->problem().value_or(QStringLiteral("<none>"))));
}

TEST(WidgetsView, ShortcutsShowTheChoiceOnlyOnceListed)
{
    ViewRig rig;
    rig.shortcuts->toggleFavorite(QStringLiteral("Focus & Mail"));
    WidgetsView& view = rig.make();
    QStringList texts = shown(view);
    EXPECT_TRUE(texts.contains(QStringLiteral("Focus && Mail"))) << "the name, not a mnemonic";
    EXPECT_TRUE(texts.contains(QStringLiteral("Choose favourites…")));
    EXPECT_FALSE(texts.contains(QStringLiteral("No shortcuts found.")));
    button(view, QStringLiteral("Choose favourites…"))->click();
    QCoreApplication::processEvents();
    texts = shown(view);
    EXPECT_TRUE(texts.contains(QStringLiteral("No shortcuts found.")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Choose favourites…")));
}

TEST(WidgetsView, Picture)
{
    ViewRig rig;
    rig.timers->add(25, QStringLiteral("Focus"));
    rig.timers->add(10, {});
    rig.now = kWidgetsViewNow.addSecs(200);
    rig.timers->togglePause(QStringLiteral("t2"));
    rig.todos->add(QStringLiteral("Call the bank"));
    rig.todos->add(QStringLiteral("Book the room for Tuesday"));
    rig.todos->toggle(QStringLiteral("d2"));
    rig.notes->edit(QStringLiteral("Ask Lina about the March figures.\nBring the signed copy."));
    WidgetsView& view = rig.make();
    QCoreApplication::processEvents();
    const QStringList texts = shown(view);
    for (const char* want : {"Focus", "10 min", "21:40", "6:40", "Resume", "Pause",
                             "To-do · 1 open", "Call the bank", "Notes", "Shortcuts"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(want))) << want;

    QImage image(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(view.palette().color(QPalette::Window));
    view.render(&image);
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/renders/desk");
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + QStringLiteral("/notes-and-timers.png")));
    EXPECT_EQ(image.size(), QSize(WidgetsView::kWidth * 2, WidgetsView::kHeight * 2));
}

TEST(WidgetsWindow, ASecondShowBringsTheSameWindow)
{
    EXPECT_EQ(WidgetsWindow::window(), nullptr);
    WidgetsWindow::show();
    QWidget* first = WidgetsWindow::window();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Notes & Timers"));
    EXPECT_EQ(first->size(), QSize(WidgetsView::kWidth, WidgetsView::kHeight));
    first->close();
    WidgetsWindow::show();
    EXPECT_EQ(WidgetsWindow::window(), first);
    EXPECT_TRUE(first->isVisible());
    first->close();
}

} // namespace
