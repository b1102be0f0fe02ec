#include "Desk/calls/views/CallTodosView.h"
#include "base/Defaults.h"
#include "fakes/FakeIdleTime.h"
#include "fakes/FakePasteboard.h"
#include "history/ClipboardModel.h"
#include "support/Render.h"
#include "support/WidgetText.h"

#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

struct Board
{
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    FakePasteboard board;
    FakeIdleTime idle;
    ClipboardModel model{{.board = &board, .idle = &idle, .settings = settings.get()}};
    CallTodosView::Copy copy = [this](const QString& text) { model.copy(text); };
};

const QString kFooter =
    QStringLiteral("Made on this computer from the call's words, which are now forgotten.");

TEST(CallTodosView, BeforeAnyCallItSaysSoAndCopiesNothing)
{
    Board b;
    CallTodosView view({}, {}, b.copy);
    QStringList texts = shownTexts(view);
    texts.sort();
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("Copy all"), kFooter, QStringLiteral("No call yet"),
                           QStringLiteral("Nothing to do was heard.")}));
    EXPECT_FALSE(view.copyAll()->isEnabled());
    view.resize(440, 380);
    EXPECT_TRUE(keepRender(renderWidget(view), QStringLiteral("call-todos-empty")));

    // a call with notes and no to-do: its title and the empty note
    CallTodosView none({}, QStringLiteral("Call with Zoom · 4 min"), b.copy);
    EXPECT_TRUE(shownLabel(none, QStringLiteral("Call with Zoom · 4 min")));
    EXPECT_TRUE(shownLabel(none, QStringLiteral("Nothing to do was heard.")));
    EXPECT_EQ(b.board.writes, 0);
}

TEST(CallTodosView, CopiesOneOrAllThroughTheClipboard)
{
    Board b;
    const QStringList todos = {QStringLiteral("You: I'll send the file tomorrow."),
                               QStringLiteral("Them: Can you call the bank on Monday?"),
                               QStringLiteral("You: Je t'envoie le devis demain.")};
    CallTodosView view(todos, QStringLiteral("Call with Zoom · 12 min"), b.copy);
    EXPECT_FALSE(shownLabel(view, QStringLiteral("Nothing to do was heard.")));
    for (const QString& todo : todos)
        EXPECT_TRUE(shownLabel(view, todo)) << todo.toStdString();
    view.resize(440, 380);
    EXPECT_TRUE(keepRender(renderWidget(view), QStringLiteral("call-todos-three")));

    ASSERT_TRUE(view.copyAll()->isEnabled());
    view.copyAll()->click();
    EXPECT_EQ(b.board.plain, todos.join(QLatin1Char('\n')));
    EXPECT_FALSE(b.board.plain->endsWith(QLatin1Char('\n')));

    const QList<QToolButton*> rows = view.findChildren<QToolButton*>();
    ASSERT_EQ(rows.size(), 3);
    rows[1]->click();
    EXPECT_EQ(b.board.plain, todos[1]);
    EXPECT_EQ(b.board.writes, 2);
}

TEST(CallTodosWindow, KeptAndBuiltAfreshAtEveryShow)
{
    CallTodosWindow::show();
    QWidget* first = CallTodosWindow::window();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("To-dos"));
    EXPECT_EQ(first->size(), QSize(440, 380));
    EXPECT_TRUE(shownLabel(*first, QStringLiteral("No call yet")));
    first->close();
    CallTodosWindow::show();
    EXPECT_EQ(CallTodosWindow::window(), first);
    EXPECT_TRUE(first->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(first->findChildren<CallTodosView*>().size(), 1);
    first->close();
}

} // namespace
