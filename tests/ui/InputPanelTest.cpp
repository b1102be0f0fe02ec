#include "ui/InputPanel.h"

#include "ui/EditMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A panel with one text field that has the focus.
class Panel : public testing::Test
{
protected:
    Panel()
        : panel(QRect(0, 0, 320, 40))
    {
        field = new QLineEdit(&panel);
        (new QVBoxLayout(&panel))->addWidget(field);
        field->setText(QStringLiteral("hello"));
        field->deselect();
        field->setFocus();
        panel.onCommit = [this] { ++commits; };
        panel.onCancel = [this] { ++cancels; };
    }

    bool key(int k, Qt::KeyboardModifiers m)
    {
        const QKeyEvent e(QEvent::KeyPress, k, m);
        return panel.performKeyEquivalent(e);
    }

    InputPanel panel;
    QLineEdit* field = nullptr;
    int commits = 0;
    int cancels = 0;
};

TEST_F(Panel, CommitsOnlyWithControlReturnOrControlKeypadEnter)
{
    EXPECT_FALSE(key(Qt::Key_Return, Qt::NoModifier));
    EXPECT_EQ(commits, 0);
    EXPECT_TRUE(key(Qt::Key_Return, Qt::ControlModifier));
    EXPECT_TRUE(key(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier));
    EXPECT_EQ(commits, 2);
}

TEST_F(Panel, EditKeysReachTheFocusedField)
{
    EXPECT_TRUE(key(Qt::Key_A, Qt::ControlModifier));
    EXPECT_EQ(field->selectedText(), QStringLiteral("hello"));
    field->deselect();
    field->end(false);
    field->insert(QStringLiteral("!"));
    EXPECT_TRUE(key(Qt::Key_Z, Qt::ControlModifier));
    EXPECT_EQ(field->text(), QStringLiteral("hello"));
    EXPECT_TRUE(key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_EQ(field->text(), QStringLiteral("hello!"));
}

TEST_F(Panel, OtherCombinationsFallThrough)
{
    EXPECT_FALSE(key(Qt::Key_B, Qt::ControlModifier));
    EXPECT_FALSE(key(Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier));
    EXPECT_FALSE(key(Qt::Key_Z, Qt::ControlModifier | Qt::MetaModifier));
    EXPECT_FALSE(key(Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier));
    EXPECT_EQ(field->selectedText(), QString());
}

TEST_F(Panel, KeysSentToTheFieldAreSeenByThePanelFirst)
{
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::sendEvent(field, &selectAll);
    EXPECT_EQ(field->selectedText(), QStringLiteral("hello"));
    QKeyEvent commit(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    QCoreApplication::sendEvent(field, &commit);
    EXPECT_EQ(commits, 1);
}

TEST_F(Panel, EscapeCancelsWithoutACommitHook)
{
    panel.onCommit = nullptr;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &escape); // the field passes it up
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(key(Qt::Key_Return, Qt::ControlModifier)); // no hook: taken, nothing runs
}

TEST(EditMenu, InstallsTheMenusOnceInOrder)
{
    EditMenu::install();
    EditMenu::install();
    const auto& menus = EditMenu::menus();
    ASSERT_EQ(menus.size(), 3u);
    QStringList got;
    for (const EditMenu::Menu& m : menus) {
        got << m.title + u':';
        for (const QAction* a : m.items)
            got << (a->isSeparator() ? QStringLiteral("-")
                                     : a->text() + u' ' + a->shortcut().toString());
    }
    const QStringList want{
        "Ombry:",  "Settings… Ctrl+,", "Edit:",       "Undo Ctrl+Z",  "Redo Ctrl+Shift+Z",
        "-",       "Cut Ctrl+X",       "Copy Ctrl+C", "Paste Ctrl+V", "Select All Ctrl+A",
        "Window:", "Close Ctrl+W"};
    EXPECT_EQ(got, want);
}

TEST(EditMenu, SettingsRunsTheHookOnlyWhenInstalled)
{
    EditMenu::install();
    QAction* settings = EditMenu::menus().front().items.front();
    MenuTarget::shared().onOpenSettings = nullptr;
    settings->trigger(); // nothing to do, nothing to fail
    int opened = 0;
    MenuTarget::shared().onOpenSettings = [&opened] { ++opened; };
    settings->trigger();
    EXPECT_EQ(opened, 1);
    MenuTarget::shared().onOpenSettings = nullptr;
}

TEST(EditMenu, AttachGivesAWindowTheKeyEquivalentsOnce)
{
    EditMenu::install();
    QWidget w;
    EditMenu::attach(&w);
    EditMenu::attach(&w);
    EXPECT_EQ(w.actions().size(), 8); // every item but the separator
}

} // namespace
