// The reply sheet's actions over a scripted server: what "Open WhatsApp" and
// "Handled" do with each answer, and the buttons while a call runs.
#include "Tovo/replies/ReplySheet.h"

#include "TestPrint.h"
#include "Tovo/HubRig.h"
#include "Tovo/live/TovoLive.h"
#include "Tovo/replies/ReplyModel.h"
#include "privacy/VeilCenter.h"
#include "support/Until.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

const QString kLink = QStringLiteral("GET /api/_notch/replies/m1/link");
const QString kDone = QStringLiteral("POST /api/_notch/replies/m1/done");

ReplyDTO message()
{
    ReplyDTO r;
    r.id = QStringLiteral("m1");
    r.type = QStringLiteral("text");
    r.text = QStringLiteral("Is the unit still free?");
    r.client = QStringLiteral("Nadia Kerr");
    return r;
}

struct ReplySheetRig
{
    HubRig rig;
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    VeilCenter veil{*settings};
    TovoLive live{*rig.hub};
    ReplyModel model;
    QList<QUrl> opened;
    int closed = 0;
    bool whatsAppInstalled = true;
    std::unique_ptr<ReplySheet> sheet;

    explicit ReplySheetRig(bool signedIn = true)
    {
        if (signedIn) {
            rig.hub->setSession(TovoSession{"ZEP", "owner.test", "Test Owner",
                                            "2099-01-01T00:00:00.000Z", QStringLiteral("S1"), "b"});
            rig.hub->setStatus(TovoStatus::signedIn());
        }
        rig.hub->setFeatures({QStringLiteral("replyDraft"), QStringLiteral("replies")});
        ReplySheet::Services services;
        services.live = &live;
        services.veil = &veil;
        services.has = [this](const QUrl&) { return whatsAppInstalled; };
        services.open = [this](const QUrl& url) { opened.append(url); };
        services.close = [this] { ++closed; };
        sheet = std::make_unique<ReplySheet>(model, services);
        model.setReply(message());
    }

    qsizetype sent(const QString& key) const { return rig.events->count(key); }
    // Presses a button and waits for the call it starts to end.
    bool press(QPushButton* button)
    {
        button->click();
        return until([this] { return !model.busy(); });
    }
};

} // namespace

TEST(ReplySheet, OpenWhatsAppOutcomes)
{
    struct Case
    {
        const char* name;
        int status = 0; // 0: the server is not asked for an answer
        const char* body = "";
        bool sharing = false;
        bool signedIn = true;
        std::optional<QString> error;
        qsizetype requests = 1;
        bool dropsSession = false;
    };
    const Case cases[] = {
        {.name = "sharing_refuses_before_any_request",
         .sharing = true,
         .error = ReplySheet::sharingRefusal,
         .requests = 0},
        {.name = "no_session_asks_nothing",
         .signedIn = false,
         .error = QStringLiteral("Signed out — sign in"),
         .requests = 0},
        {.name = "not_modified", .status = 304, .error = QStringLiteral("No answer")},
        {.name = "signed_out_drops_the_session",
         .status = 401,
         .body = R"({"error":"Session revoked"})",
         .error = QStringLiteral("Session revoked by the server — sign in again"),
         .dropsSession = true},
        {.name = "refusal_shows_its_text",
         .status = 403,
         .body = R"({"error":"Not your buyer"})",
         .error = QStringLiteral("Not your buyer")},
        {.name = "older_server",
         .status = 200,
         .body = "[]",
         .error = QStringLiteral("Server not updated yet")},
        {.name = "no_number",
         .status = 200,
         .body = R"({"replyId":"m1","phone":null,"openLink":"https://x.example"})",
         .error = ReplySheet::noNumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplySheetRig s(c.signedIn);
        if (c.sharing)
            s.veil.external(QStringLiteral("test"), {VeilReason::camera()});
        if (c.status)
            s.rig.transport->replies.insert(
                kLink,
                HTTPResponse{c.status,
                             {{QStringLiteral("content-type"), QStringLiteral("application/json")}},
                             QByteArray(c.body)});
        ASSERT_TRUE(s.press(s.sheet->whatsAppButton()));
        EXPECT_EQ(s.model.error(), c.error);
        EXPECT_EQ(s.sent(kLink), c.requests);
        EXPECT_TRUE(s.opened.isEmpty());
        EXPECT_EQ(!s.rig.hub->session().has_value(), c.dropsSession || !c.signedIn);
        EXPECT_EQ(s.sheet->errorLine()->text(), c.error.value_or(QString()));
    }
}

TEST(ReplySheet, OpensTheServersLinkOrTheWebLinkAndStaysOpen)
{
    for (const bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "installed" : "not_installed");
        ReplySheetRig s;
        s.whatsAppInstalled = installed;
        s.model.setError(QStringLiteral("earlier"));
        s.rig.answer(
            "GET /api/_notch/replies/m1/link", 200,
            R"({"replyId":"m1","phone":"+961 3-000 000","openLink":"whatsapp://send?phone=9613000000"})");
        ASSERT_TRUE(s.press(s.sheet->whatsAppButton()));
        ASSERT_EQ(s.opened.size(), 1);
        EXPECT_EQ(s.opened.front().toString(),
                  installed ? QStringLiteral("whatsapp://send?phone=9613000000")
                            : QStringLiteral("https://wa.me/9613000000"));
        EXPECT_EQ(s.closed, 0);
        // a later success leaves an earlier error line in place
        EXPECT_EQ(s.model.error(), QStringLiteral("earlier"));
    }
}

TEST(ReplySheet, HandledClosesOnSuccessAndKeepsTheErrorOnFailure)
{
    ReplySheetRig ok;
    ok.rig.answer("POST /api/_notch/replies/m1/done", 200, R"({"ok":true})");
    ASSERT_TRUE(ok.press(ok.sheet->handledButton()));
    EXPECT_EQ(ok.closed, 1);
    EXPECT_EQ(ok.model.error(), std::nullopt);

    ReplySheetRig refused;
    refused.rig.answer("POST /api/_notch/replies/m1/done", 403, R"({"error":"Already handled"})");
    ASSERT_TRUE(refused.press(refused.sheet->handledButton()));
    EXPECT_EQ(refused.closed, 0);
    EXPECT_EQ(refused.model.error(), QStringLiteral("Already handled"));
    EXPECT_TRUE(refused.sheet->errorLine()->isVisibleTo(refused.sheet.get()));
}

TEST(ReplySheet, EveryButtonIsDisabledWhileACallRuns)
{
    for (const QString& key : {kLink, kDone}) {
        SCOPED_TRACE(key.toStdString());
        ReplySheetRig s;
        s.rig.answer("GET /api/_notch/replies/m1/link", 200, R"({"replyId":"m1","phone":"1"})");
        s.rig.answer("POST /api/_notch/replies/m1/done", 200, R"({"ok":true})");
        s.rig.transport->held.append(key);
        QPushButton* button = key == kLink ? s.sheet->whatsAppButton() : s.sheet->handledButton();
        ASSERT_TRUE(s.sheet->draftButton()->isVisibleTo(s.sheet.get()));
        button->click();
        ASSERT_TRUE(until([&] { return s.rig.transport->pending() == 1; }));
        for (QPushButton* b :
             {s.sheet->handledButton(), s.sheet->draftButton(), s.sheet->whatsAppButton()})
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        // a second press while the first runs sends nothing more
        s.sheet->openWhatsApp();
        s.sheet->handled();
        EXPECT_EQ(s.sent(key), 1);
        s.rig.transport->release();
        ASSERT_TRUE(until([&] { return !s.model.busy(); }));
        EXPECT_TRUE(s.sheet->whatsAppButton()->isEnabled());
    }
}
