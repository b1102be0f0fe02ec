// The settings' rows of the global keys: what each says as the key service's
// path changes, and that the longest of them, the command to bind, fits a
// narrow window's column.
#include "settingswindow/KeyRows.h"

#include "fakes/FakeGlobalKeys.h"
#include "privacy/VeilHotkey.h"
#include "support/Fits.h"
#include "ui/SettingsKit.h"

#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

using Path = GlobalKeys::Path;

// "title | keys | second line" of every row, in order.
QStringList shown(const KeyRows& rows)
{
    QStringList out;
    for (const SRow* row : rows.findChildren<SRow*>()) {
        const QLabel* keys = nullptr;
        for (const QLabel* l : row->findChildren<QLabel*>())
            if (l != row->titleLabel() && l != row->subLabel())
                keys = l;
        out << row->titleLabel()->text() + QStringLiteral(" | ") +
                   (keys && !keys->isHidden() ? keys->text() : QString()) + QStringLiteral(" | ") +
                   row->subLabel()->text();
    }
    return out;
}

TEST(KeyRows, EachRowSaysHowItsKeysReachTheNotchAndFollowsThePath)
{
    FakeGlobalKeys keys;
    keys.keysPath = Path::command;
    KeyRows rows(keys, true);
    rows.setAttribute(Qt::WA_DontShowOnScreen);
    // a narrow window's column, as tall as the rows ask at that width
    rows.resize(440, rows.heightForWidth(440));
    rows.show();
    QCoreApplication::processEvents();
    const QString bind = QStringLiteral("Your desktop binds no keys for Ombry. Bind \"ombry "
                                        "--action %1\" in your desktop's keyboard settings.");
    EXPECT_EQ(
        shown(rows),
        (QStringList{"Raise or lift the privacy veil |  | " + bind.arg("veil"),
                     "Open or close the ask bar |  | " + bind.arg("ask"),
                     "Open or close the ask bar to capture a note |  | " + bind.arg("capture"),
                     "Look up the selected text with the lens |  | " + bind.arg("lens")}));
    const QStringList faults = unfit(rows);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();

    // the portal bound the veil's key as the user chose it, the ask bar's as
    // asked, and left the lens's
    keys.boundIds = {1, 3};
    keys.triggers = {{1, QStringLiteral("Meta+V")}};
    keys.setPath(Path::portal);
    const QStringList portal = shown(rows);
    ASSERT_EQ(portal.size(), 4);
    EXPECT_EQ(portal.at(0), QStringLiteral("Raise or lift the privacy veil | Meta+V | Bound "
                                           "by your desktop's shortcuts portal."));
    EXPECT_EQ(portal.at(1), QStringLiteral("Open or close the ask bar | Ctrl+Alt+K | Bound "
                                           "by your desktop's shortcuts portal."));
    EXPECT_TRUE(portal.at(3).endsWith(QStringLiteral(" |  | Your desktop left it unbound. Bind "
                                                     "\"ombry --action lens\" in your desktop's "
                                                     "keyboard settings.")))
        << portal.at(3).toStdString();

    // on X11: the grabbed key, and one another program holds
    VeilHotkey::useKeys(keys);
    keys.takenKeys = {0x6b};
    keys.setPath(Path::grab);
    for (const VeilHotkey::Action& a : VeilHotkey::actions())
        VeilHotkey::register_(a.id, a.key, [] {});
    emit keys.pathChanged();
    const QStringList grab = shown(rows);
    ASSERT_EQ(grab.size(), 4);
    EXPECT_EQ(grab.at(0), QStringLiteral("Raise or lift the privacy veil | Ctrl+Alt+V | Works "
                                         "whichever window is in front."));
    EXPECT_TRUE(grab.at(1).contains(QStringLiteral(" |  | Another program holds Ctrl+Alt+K. Bind "
                                                   "\"ombry --action ask\"")))
        << grab.at(1).toStdString();
    rows.resize(440, rows.heightForWidth(440));
    QCoreApplication::processEvents();
    const QStringList after = unfit(rows);
    EXPECT_TRUE(after.isEmpty()) << after.join(u'\n').toStdString();
    FakeGlobalKeys none;
    VeilHotkey::useKeys(none);
}

TEST(KeyRows, WithoutTovoOnlyTheVeilHasARow)
{
    FakeGlobalKeys keys;
    const KeyRows rows(keys, false);
    ASSERT_EQ(shown(rows).size(), 1);
    EXPECT_TRUE(shown(rows).front().startsWith(QStringLiteral("Raise or lift the privacy veil")));
}

} // namespace
