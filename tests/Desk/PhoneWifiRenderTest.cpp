// The phone page and the guest Wi-Fi card rendered offscreen into PNG files
// beside the test binary (renders/desk/), with what each state must show
// checked in its widgets and, for the QR codes, read back from the pixels.
#include "Desk/phone/PhoneKeychain.h"
#include "Desk/phone/PhoneLink.h"
#include "Desk/phone/PhonePage.h"
#include "Desk/phone/PushReceiver.h"
#include "Desk/phone/WebPush.h"
#include "Desk/wifi/WifiQRCard.h"
#include "Desk/wifi/WifiQRRules.h"
#include "base/Defaults.h"
#include "fakes/FakeHttpClient.h"
#include "fakes/FakeIdleTime.h"
#include "fakes/FakeKeychain.h"
#include "fakes/FakeWorkQueue.h"
#include "settingswindow/PageView.h"
#include "support/QrScan.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

QImage render(QWidget& widget, const char* name)
{
    // rows added to a shown page show on the next turn of the event loop
    QCoreApplication::processEvents();
    widget.ensurePolished();
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    widget.render(&image);
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/renders/desk");
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png")));
    return image;
}

// What a person sees: a rebuilt page's old rows are hidden until they go.
QStringList buttons(const QWidget& w)
{
    QStringList out;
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

// Clicks the shown button with this text; false when there is none.
bool click(const QWidget& w, const QString& text)
{
    QPushButton* b = button(w, text);
    if (b)
        b->click();
    return b != nullptr;
}

bool shows(const QWidget& w, const QString& text)
{
    for (const QLabel* l : w.findChildren<QLabel*>())
        if (l->text() == text && l->isVisibleTo(&w))
            return true;
    return false;
}

struct PageRig
{
    std::shared_ptr<FakeKeychain> keychain = std::make_shared<FakeKeychain>();
    FakeHttpClient http;
    FakeWorkQueue queue;
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    PushReceiver browser;
    std::unique_ptr<PhoneLink> link;
    std::unique_ptr<PhonePage> page;

    explicit PageRig(bool paired)
    {
        if (paired) {
            const PhoneLink::Sub sub{"https://web.push.apple.com/QGx2",
                                     WebPush::base64url(browser.publicPoint()),
                                     WebPush::base64url(browser.auth()), "Ana's iPhone"};
            keychain->stored.insert({PhoneKeychain::service, PhoneKeychain::subscription},
                                    KeychainItem{PhoneKeychain::subscription, sub.toJson(), 1});
        }
        // every request waits for the test
        http.answer = [](const HttpClient::Request&) -> std::optional<HttpReply> {
            return std::nullopt;
        };
        link = std::make_unique<PhoneLink>(PhoneLink::Services{
            .keychain = keychain,
            .http = &http,
            .idle = std::make_shared<FakeIdleTime>(),
            .settings = settings.get(),
            .queue = &queue,
            .site = QStringLiteral("https://ombry.app"),
        });
        page = std::make_unique<PhonePage>(*link, PageView::face(SettingsPage::phone));
        page->resize(760, 900);
        page->show();
    }
    // new rows show, and old ones go, on the next turn of the event loop
    void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST(PhonePageRender, UnpairedShowsOnlyTheNoPhoneRow)
{
    PageRig rig(false);
    render(*rig.page, "phone-unpaired");
    EXPECT_TRUE(shows(*rig.page, "No phone yet"));
    EXPECT_EQ(buttons(*rig.page), QStringList{"Pair a phone"});
    EXPECT_TRUE(shows(*rig.page, "THIS COMPUTER'S PHONE"));
}

TEST(PhonePageRender, PairingShowsTheCodeAndAQRCodeOfTheWholeLink)
{
    PageRig rig(false);
    ASSERT_TRUE(click(*rig.page, "Pair a phone"));
    rig.settle();
    const PhoneLink::Pairing& pairing = rig.link->pairing();
    ASSERT_EQ(pairing.kind, PhoneLink::Pairing::Kind::showing);
    EXPECT_TRUE(shows(*rig.page, pairing.code));
    EXPECT_TRUE(shows(*rig.page, "Or open ombry.app/phone and type"));
    EXPECT_TRUE(shows(*rig.page, "Waiting for your phone…"));
    const QImage image = render(*rig.page, "phone-pairing");
    EXPECT_EQ(scanQr(image), pairing.url.toUtf8());
    EXPECT_TRUE(pairing.url.contains("?c=" + pairing.code + "&k="));

    ASSERT_TRUE(click(*rig.page, "Cancel"));
    rig.settle();
    EXPECT_EQ(rig.link->pairing().kind, PhoneLink::Pairing::Kind::idle);
    EXPECT_FALSE(shows(*rig.page, pairing.code));
}

TEST(PhonePageRender, AFailedPairingOffersToPairAgain)
{
    PageRig rig(false);
    rig.link->startPairing();
    rig.http.release(0, FakeHttpClient::status(503));
    rig.settle();
    EXPECT_TRUE(shows(*rig.page, "Pairing isn't switched on yet on ombry.app."));
    render(*rig.page, "phone-failed");
    const QString before = rig.link->pairing().code;
    ASSERT_TRUE(click(*rig.page, "Pair again"));
    rig.settle();
    EXPECT_EQ(rig.link->pairing().kind, PhoneLink::Pairing::Kind::showing);
    EXPECT_TRUE(shows(*rig.page, rig.link->pairing().code));
    EXPECT_FALSE(shows(*rig.page, "Pairing isn't switched on yet on ombry.app."));
}

TEST(PhonePageRender, PairedSendsATestOnceAtATimeAndForgets)
{
    PageRig rig(true);
    render(*rig.page, "phone-paired");
    EXPECT_TRUE(shows(*rig.page, "Ana's iPhone"));
    EXPECT_EQ(buttons(*rig.page), (QStringList{"Send a test", "Pair again", "Forget"}));
    EXPECT_TRUE(rig.page->findChild<SSwitch*>());

    ASSERT_TRUE(click(*rig.page, "Send a test"));
    rig.settle();
    ASSERT_EQ(rig.http.held(), 1u);
    ASSERT_TRUE(button(*rig.page, "Send a test"));
    EXPECT_FALSE(button(*rig.page, "Send a test")->isEnabled());
    const std::optional<QByteArray> plain = rig.browser.open(rig.http.sent.back().request.body);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->contains(R"("tag":"test")"));
    EXPECT_TRUE(plain->contains(R"("title":"Ombry · a test")"));
    rig.http.release(0, FakeHttpClient::status(500));
    rig.settle();
    ASSERT_TRUE(button(*rig.page, "Send a test"));
    EXPECT_TRUE(button(*rig.page, "Send a test")->isEnabled());
    EXPECT_TRUE(shows(*rig.page, "Your phone's push service said 500."));

    ASSERT_TRUE(rig.page->findChild<SSwitch*>());
    rig.page->findChild<SSwitch*>()->click();
    rig.settle();
    EXPECT_TRUE(rig.link->always());
    ASSERT_TRUE(rig.page->findChild<SSwitch*>());
    EXPECT_TRUE(rig.page->findChild<SSwitch*>()->isChecked());
    EXPECT_EQ(rig.settings->boolValue("phone.always"), true);

    ASSERT_TRUE(click(*rig.page, "Forget"));
    rig.settle();
    EXPECT_TRUE(shows(*rig.page, "No phone yet"));
    EXPECT_TRUE(rig.keychain->stored.contains({PhoneKeychain::service, PhoneKeychain::vapid}));
}

TEST(WifiCardRender, EachCardShowsItsPart)
{
    struct Case
    {
        const char* name;
        WifiCard card;
        QString words;
    };
    const Case cases[] = {
        {"wifi-code",
         WifiCard::code("Café;Home", WifiQRRules::payload("Café;Home", "a:b\"cd", "WPA")),
         "Point the phone's camera at the code to join"},
        {"wifi-need-password", WifiCard::needPassword("Home"),
         "This computer knows the password. The system may ask for an administrator's password "
         "once, then Ombry keeps it for this network."},
        {"wifi-message",
         WifiCard::message("Office", "A company network (802.1X): there's no password to share."),
         "A company network (802.1X): there's no password to share."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WifiQRCard card(c.card, {});
        card.show();
        const QImage image = render(card, c.name);
        EXPECT_TRUE(shows(card, c.card.ssid));
        EXPECT_TRUE(shows(card, c.words));
        const std::optional<QByteArray> read = scanQr(image);
        if (c.card.kind == WifiCard::Kind::code)
            EXPECT_EQ(read, c.card.payload.toUtf8());
        else
            EXPECT_FALSE(read);
        // the near-black surface inside the corners
        EXPECT_EQ(image.pixelColor(40 * 2, 440 * 2).red(), 26);
    }
}

} // namespace
