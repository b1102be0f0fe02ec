#include "Tovo/account/TovoWindow.h"

#include "TestPrint.h"
#include "Tovo/HubRig.h"
#include "Tovo/LoopbackServer.h"
#include "privacy/VeilCenter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

struct WindowSheetRig
{
    HubRig rig;
    VeilCenter veil;
    TovoSheet sheet{*rig.hub, veil};

    void type(const char* login, const char* password, const char* code)
    {
        sheet.loginField()->setText(QString::fromUtf8(login));
        sheet.passwordField()->setText(QString::fromUtf8(password));
        sheet.codeField()->setText(QString::fromUtf8(code));
    }
};

TEST(TovoSheet, KeepsOnlyTheFirstSixDigitsOfTheCode)
{
    WindowSheetRig s;
    const struct
    {
        const char* typed;
        const char* kept;
    } rows[] = {{"12-ab 34", "1234"}, {"1234567890", "123456"}, {"¹²3", "3"}, {"١٢٣٤٥٦", "123456"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        s.sheet.codeField()->setText(QString::fromUtf8(row.typed));
        EXPECT_EQ(s.sheet.codeField()->text(), QString::fromUtf8(row.kept));
    }
}

TEST(TovoSheet, SignInNeedsAllThreeFields)
{
    WindowSheetRig s;
    s.rig.hub->restore();
    const struct
    {
        const char* login;
        const char* password;
        const char* code;
        bool enabled;
    } rows[] = {
        {"o", "p", "123456", true}, {"o", "p", "12345", false}, {"", "p", "123456", false},
        {"o", "", "123456", false}, {" ", "p", "123456", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.login) + "/" + row.password + "/" + row.code);
        s.type(row.login, row.password, row.code);
        EXPECT_EQ(s.sheet.signInButton()->isEnabled(), row.enabled);
    }
}

TEST(TovoSheet, SignInEmptiesPasswordAndCodeThenShowsTheAccount)
{
    WindowSheetRig s;
    s.rig.serverSignsIn();
    s.rig.hub->restore();
    EXPECT_FALSE(s.sheet.form()->isHidden());
    s.type("owner.test", "pw", "123456");
    s.sheet.signInButton()->click();
    EXPECT_EQ(s.sheet.passwordField()->text(), QString());
    EXPECT_EQ(s.sheet.codeField()->text(), QString());
    EXPECT_EQ(s.sheet.loginField()->text(), "owner.test");
    // the hub's steps run on the event loop
    QElapsedTimer waited;
    waited.start();
    while (s.rig.hub->busy() && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(s.rig.hub->status(), TovoStatus::signedIn());
    EXPECT_TRUE(s.sheet.form()->isHidden());
    EXPECT_FALSE(s.sheet.signedInBlock()->isHidden());
    EXPECT_EQ(s.sheet.signedInLine()->text(), "Signed in as Owner (owner.test)");
    EXPECT_EQ(s.sheet.sessionEndsLine()->text(),
              "Session ends " + TovoSheet::day(TovoSheet::expiry("2099-02-01T00:00:00.000Z")) +
                  " — 30 days from sign-in, then the code again");

    s.veil.external("lock", {VeilReason::locked()});
    EXPECT_EQ(s.sheet.signedInLine()->text(), "Signed in as O. (O.)");
}

TEST(TovoSheet, TheVeilSectionLiftsAndShowsWhatRefuses)
{
    WindowSheetRig s;
    s.veil.beep = nullptr;
    EXPECT_EQ(s.sheet.veilStateLine()->text(), "Veil off");
    EXPECT_EQ(s.sheet.veilButton()->text(), "Veil Now");
    EXPECT_EQ(s.sheet.veilButton()->shortcut().toString(QKeySequence::PortableText), "Ctrl+Alt+V");

    s.sheet.veilButton()->click();
    EXPECT_EQ(s.sheet.veilStateLine()->text(), "Veil on — initials and $•••");
    EXPECT_EQ(s.sheet.veilButton()->text(), "Lift");
    EXPECT_EQ(s.sheet.veilReasonsLines()->text(), "· Veiled by hand (⌃⌥V)");
    EXPECT_TRUE(s.sheet.veilRefusalLine()->isHidden());

    // the lock cannot be lifted: the press is refused and says why
    s.veil.external("lock", {VeilReason::locked()});
    EXPECT_EQ(s.sheet.veilReasonsLines()->text(),
              "· The computer is locked\n· Veiled by hand (⌃⌥V)");
    s.sheet.veilButton()->click();
    EXPECT_FALSE(s.sheet.veilRefusalLine()->isHidden());
    EXPECT_EQ(s.sheet.veilRefusalLine()->text(), "Can't lift the veil: The computer is locked");

    s.veil.external("lock", {});
    s.sheet.veilButton()->click();
    EXPECT_EQ(s.sheet.veilButton()->text(), "Veil Now");
    EXPECT_TRUE(s.sheet.veilRefusalLine()->isHidden());
}

TEST(TovoSheet, AnOlderServerShowsNeitherFormNorAccount)
{
    WindowSheetRig s;
    s.rig.hub->setStatus(TovoStatus::olderServer());
    EXPECT_FALSE(s.sheet.olderServerNote()->isHidden());
    EXPECT_TRUE(s.sheet.form()->isHidden());
    EXPECT_TRUE(s.sheet.signedInBlock()->isHidden());
    EXPECT_TRUE(s.sheet.olderServerNote()->text().endsWith(
        " doesn't have the notch routes yet. Nothing was sent; TOVO stays off until the server is "
        "updated."));
}

TEST(TovoSheet, WritesTheDayInBritishEnglish)
{
    EXPECT_EQ(TovoSheet::day(QDateTime(QDate(2026, 3, 7), QTime(9, 5))), "7 Mar 2026, 09:05");
    EXPECT_EQ(TovoSheet::day(std::nullopt), "—");
    EXPECT_EQ(TovoSheet::expiry("later"), std::nullopt);
    EXPECT_EQ(TovoSheet::expiry("2020-01-01T00:00:00Z"),
              QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC));
}

} // namespace

namespace {

TEST(TovoWindow, ASecondShowBringsTheSameWindowAndChecksAgain)
{
    // the shared hub talks to a closed port here, never to a tunnel
    qputenv("NOTCH_TOVO_BASE",
            "http://127.0.0.1:" + QByteArray::number(LoopbackServer::closedPort()));
    TovoHub& hub = TovoHub::shared();
    ASSERT_TRUE(hub.base().isLoopback);
    int checks = 0;      // each refresh passes through checking
    const QObject scope; // the count ends with the test, the shared hub does not
    QObject::connect(&hub, &TovoHub::statusChanged, &scope,
                     [&] { checks += hub.status() == TovoStatus::checking(); });
    const auto settle = [&] {
        QElapsedTimer waited;
        waited.start();
        while (hub.busy() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !hub.busy();
    };

    EXPECT_EQ(TovoWindow::window(), nullptr);
    TovoWindow::show();
    QWidget* first = TovoWindow::window();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), "TOVO");
    ASSERT_TRUE(settle());
    EXPECT_EQ(checks, 1);

    first->close();
    TovoWindow::show();
    EXPECT_EQ(TovoWindow::window(), first);
    EXPECT_TRUE(first->isVisible());
    ASSERT_TRUE(settle());
    EXPECT_EQ(checks, 2);
}

} // namespace
