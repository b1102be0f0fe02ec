// The phone link's crypto and pure rules: the P-256 keys against RFC 8291's
// example keys and RFC 8292's example token, fresh encryptions opened by a
// browser's side written on libcrypto alone, and the rules' edges.
#include "Desk/phone/WebPush.h"

#include "Desk/phone/PhonePushRules.h"
#include "PushReceiver.h"
#include "platform/modules/Crypto.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

QByteArray b64(const char* text)
{
    return WebPush::fromBase64url(QString::fromLatin1(text)).value_or(QByteArray());
}

// RFC 8291, section 5 and appendix A.
const char kAsPrivate[] = "yfWPiYE-n46HLnH0KqZOF1fJJU3MYrct3AELtAQ-oRw";
const char kAsPublic[] =
    "BP4z9KsN6nGRTbVYI_c7VJSPQTBtkgcy27mlmlMoZIIgDll6e3vCYLocInmYWAmS6TlzAC8wEqKK6PBru3jl7A8";
const char kUaPrivate[] = "q1dXpw3UpT5VOmu_cf_v6ih07Aems3njxI-JWgLcM94";
const char kUaPublic[] =
    "BCVxsr7N_eNgVRqvHtD0zTZsEc6-VV-JvLexhqUzORcxaOzi6-AYWXvTBHm4bjyPjs7Vd8pZGH6SRpkNtoIAiw4";
// RFC 8292, section 2.4.
const char kRfcToken[] =
    "eyJ0eXAiOiJKV1QiLCJhbGciOiJFUzI1NiJ9.eyJhdWQiOiJodHRwczovL3B1c2guZXhhbXBsZS5uZXQiLCJleHAiOjE0"
    "NTM1MjM3NjgsInN1YiI6Im1haWx0bzpwdXNoQGV4YW1wbGUuY29tIn0.i3CYb7t4xfxCDquptFOepC9GAu_"
    "HLGkMlMuCGSK2rpiUfnK9ojFwDXb1JrErtmysazNjjvW2L9OkSSHzvoD1oA";
const char kRfcKey[] =
    "BA1Hxzyi1RUM1b5wjxsn7nGxAszw2u61m164i3MrAIxHF6YK5h4SDYic-dRuU_RCPCfA5aq9ojSwk5Y2EmClBPs";

TEST(P256Key, TheRawScalarGivesItsPublicPointAndBack)
{
    for (const auto& [scalar, point] :
         {std::pair{kAsPrivate, kAsPublic}, {kUaPrivate, kUaPublic}}) {
        SCOPED_TRACE(scalar);
        const std::optional<P256Key> key = P256Key::fromRaw(b64(scalar));
        ASSERT_TRUE(key);
        EXPECT_EQ(key->publicPoint(), b64(point));
        EXPECT_EQ(key->raw(), b64(scalar));
    }
}

TEST(P256Key, RefusesWhatIsNoScalar)
{
    const QByteArray order =
        QByteArray::fromHex("ffffffff00000000ffffffffffffffffbce6faada7179e84f3b9cac2fc632551");
    for (const QByteArray& bad : {QByteArray(32, '\0'), order, QByteArray(31, '\x01'),
                                  QByteArray(33, '\x01'), QByteArray(32, '\xff')}) {
        SCOPED_TRACE(bad.toHex().toStdString());
        EXPECT_FALSE(P256Key::fromRaw(bad));
    }
}

TEST(P256Key, ACompactKeyHasTheSmallerY)
{
    const QByteArray p =
        QByteArray::fromHex("ffffffff00000001000000000000000000000000ffffffffffffffffffffffff");
    for (int i = 0; i < 8; ++i) {
        const std::optional<P256Key> key = P256Key::generate(true);
        ASSERT_TRUE(key);
        const QByteArray y = key->publicPoint().mid(33);
        // y <= p - y, compared as big-endian numbers of equal length
        QByteArray other(32, '\0');
        int borrow = 0;
        for (int b = 31; b >= 0; --b) {
            int d = quint8(p[b]) - quint8(y[b]) - borrow;
            borrow = d < 0;
            other[b] = char(d + (borrow ? 256 : 0));
        }
        EXPECT_LE(y, other);
        // and the scalar still names that point
        EXPECT_EQ(P256Key::fromRaw(key->raw())->publicPoint(), key->publicPoint());
    }
}

TEST(Crypto, BothSidesAgreeAndAPointOffTheCurveIsRefused)
{
    const P256Key as = *P256Key::fromRaw(b64(kAsPrivate));
    const P256Key ua = *P256Key::fromRaw(b64(kUaPrivate));
    const std::optional<QByteArray> one = Crypto::ecdh(as, b64(kUaPublic));
    ASSERT_TRUE(one);
    EXPECT_EQ(one, Crypto::ecdh(ua, b64(kAsPublic)));

    QByteArray off = b64(kUaPublic);
    off[64] = char(off[64] ^ 1);
    EXPECT_FALSE(Crypto::onP256(off));
    EXPECT_FALSE(Crypto::ecdh(as, off));
    EXPECT_FALSE(Crypto::onP256(b64(kUaPublic).left(64)));
    EXPECT_TRUE(Crypto::onP256(b64(kUaPublic)));
}

TEST(Crypto, RFC8292sExampleTokenVerifiesAndATamperedOneDoesNot)
{
    const QString token = QString::fromLatin1(kRfcToken);
    const qsizetype dot = token.lastIndexOf(u'.');
    const QByteArray input = token.left(dot).toLatin1();
    const QByteArray signature = *WebPush::fromBase64url(token.mid(dot + 1));
    EXPECT_TRUE(Crypto::es256Verify(b64(kRfcKey), input, signature));
    QByteArray flipped = signature;
    flipped[10] = char(flipped[10] ^ 0x40);
    EXPECT_FALSE(Crypto::es256Verify(b64(kRfcKey), input, flipped));
    EXPECT_FALSE(Crypto::es256Verify(b64(kRfcKey), input + "x", signature));
}

TEST(WebPush, AFreshBodyOpensOnTheBrowsersSide)
{
    const PushReceiver browser;
    for (const QByteArray& payload :
         {QByteArray(), QByteArray("{\"title\":\"Timer\"}"), QByteArray(3000, 'x')}) {
        SCOPED_TRACE(payload.size());
        const P256Key ephemeral = *P256Key::generate();
        const QByteArray salt = *Crypto::random(16);
        const auto sealed =
            WebPush::encrypt(payload, browser.publicPoint(), browser.auth(), ephemeral, salt);
        ASSERT_TRUE(std::holds_alternative<QByteArray>(sealed));
        const QByteArray body = std::get<QByteArray>(sealed);
        EXPECT_EQ(body.size(), payload.size() + 103);
        EXPECT_EQ(body.left(16), salt);
        EXPECT_EQ(body.mid(16, 5), QByteArray::fromHex("0000100041"));
        EXPECT_EQ(body.mid(21, 65), ephemeral.publicPoint());
        EXPECT_EQ(browser.open(body), payload);
    }
}

TEST(WebPush, BadInputsEncryptNothing)
{
    const PushReceiver browser;
    const P256Key key = *P256Key::generate();
    const QByteArray salt(16, 's');
    QByteArray off = browser.publicPoint();
    off[40] = char(off[40] ^ 0x10);
    struct Case
    {
        const char* name;
        QByteArray ua, auth, salt;
        WebPush::Failure want;
    };
    const Case cases[] = {
        {"key_of_64_bytes", browser.publicPoint().left(64), browser.auth(), salt,
         WebPush::Failure::badInput},
        {"auth_of_15_bytes", browser.publicPoint(), browser.auth().left(15), salt,
         WebPush::Failure::badInput},
        {"salt_of_17_bytes", browser.publicPoint(), browser.auth(), salt + "x",
         WebPush::Failure::badInput},
        {"point_off_the_curve", off, browser.auth(), salt, WebPush::Failure::badKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = WebPush::encrypt("hello", c.ua, c.auth, key, c.salt);
        ASSERT_TRUE(std::holds_alternative<WebPush::Failure>(out));
        EXPECT_EQ(std::get<WebPush::Failure>(out), c.want);
    }
}

TEST(WebPush, Base64urlDecodesEitherAlphabetAndRefusesTheRest)
{
    struct Case
    {
        const char* text;
        std::optional<QByteArray> want;
    };
    const Case cases[] = {
        {"", QByteArray()},
        {"AQ", QByteArray("\x01", 1)},
        {"AQ==", QByteArray("\x01", 1)},
        {"-_8", QByteArray::fromHex("fbff")},
        {"+/8", QByteArray::fromHex("fbff")},
        {"A", std::nullopt},
        {"AQ=x", std::nullopt},
        {"A Q", std::nullopt},
        {"AQ*", std::nullopt},
        {"é", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WebPush::fromBase64url(QString::fromUtf8(c.text)), c.want);
    }
}

TEST(WebPush, TheTokenSignsItsClaimsAlsoWithAKeyReadBackFromItsScalar)
{
    const P256Key made = *P256Key::generate(true);
    const P256Key again = *P256Key::fromRaw(made.raw());
    const WebPush::Claims claims{.audience = "https://fcm.googleapis.com",
                                 .exp = 1900000000,
                                 .subject = "https://ombry.app"};
    for (const P256Key* key : {&made, &again}) {
        const auto token = WebPush::vapid(claims, *key);
        ASSERT_TRUE(std::holds_alternative<QString>(token));
        const QStringList parts = std::get<QString>(token).split(u'.');
        ASSERT_EQ(parts.size(), 3);
        // the claims as the push services have always had them: sorted, "/" escaped
        EXPECT_EQ(WebPush::fromBase64url(parts[1]),
                  QByteArray(R"({"aud":"https:\/\/fcm.googleapis.com","exp":1900000000,)"
                             R"("sub":"https:\/\/ombry.app"})"));
        const QByteArray signature = *WebPush::fromBase64url(parts[2]);
        EXPECT_EQ(signature.size(), 64);
        EXPECT_TRUE(Crypto::es256Verify(made.publicPoint(), (parts[0] + u'.' + parts[1]).toLatin1(),
                                        signature));
    }
}

TEST(PhonePushRules, CodesUseTheLowFiveBitsOfTenBytes)
{
    EXPECT_EQ(PhonePushRules::code(QByteArray::fromHex("1f1e1d1c1b1a19181716ffff")), "98765-432ZY");
    EXPECT_EQ(PhonePushRules::code(QByteArray::fromHex("e0e1e2e3e4e5e6e7e8e9")), "ABCDE-FGHJK");
    EXPECT_EQ(PhonePushRules::code(QByteArray()), "");
}

TEST(PhonePushRules, PushHostsAtTheirEdges)
{
    struct Case
    {
        const char* url;
        bool ok;
    };
    const Case cases[] = {
        {"https://FCM.googleapis.com/fcm/send/x", true},
        {"https://push.services.mozilla.com/wpush/v1/x", true},
        {"https://db5p-1.notify.windows.com/w/?token=x", true},
        {"https://notify.windows.com/w/?token=x", false},
        {"https://.notify.windows.com/w/", false},
        {"https://db5_p.notify.windows.com/w/", false},
        {"https://fcm.googleapis.com:443/fcm/send/x", false},
        {"https://fcm.googleapis.com./fcm/send/x", false},
        {"https://user@fcm.googleapis.com/fcm/send/x", false},
        {"wss://fcm.googleapis.com/fcm/send/x", false},
        {"https:///fcm/send/x", false},
        {"https://android.googleapis.com/gcm/send/x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(PhonePushRules::pushHostOK(QUrl(QString::fromLatin1(c.url))), c.ok);
    }
}

TEST(PhonePushRules, ThePayloadIsSortedEscapedAndCutByCharacters)
{
    // "👨‍👩‍👧" is one character of five code points
    const QString family = QStringLiteral("👨‍👩‍👧");
    QString longTag;
    for (int i = 0; i < 45; ++i)
        longTag += family;
    const QByteArray out =
        PhonePushRules::payload(QStringLiteral("A/B \"quoted\"\n"), QStringLiteral("é"), longTag,
                                QDateTime::fromMSecsSinceEpoch(1234567, Qt::UTC));
    const QByteArray head = R"({"at":1234567,"body":"é","tag":")";
    ASSERT_TRUE(out.startsWith(head)) << out.toStdString();
    EXPECT_TRUE(out.endsWith(R"(","title":"A\/B \"quoted\"\n"})")) << out.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(out).object();
    EXPECT_EQ(o.value("tag").toString(), longTag.left(40 * family.size()));
}

} // namespace
