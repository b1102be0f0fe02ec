#include "Desk/nearby/NearbyChecks.h"

#include "Desk/nearby/NearbyRules.h"

namespace IdeasMoreSelfTest {
namespace {

using NearbyRules::Header;

Header fixture()
{
    return Header{.v = 1,
                  .kind = QStringLiteral("file"),
                  .from = QStringLiteral("abcdefghij"),
                  .name = QStringLiteral("Papa’s MacBook"),
                  .token = QStringLiteral("K"),
                  .file = QStringLiteral("plan.pdf"),
                  .size = 1234,
                  .seconds = 0};
}

void frames(const SelfTest::Reporter& report)
{
    const Header header = fixture();
    const std::optional<QByteArray> frame = NearbyRules::frame(header);
    bool ok = frame.has_value();
    if (frame) {
        const std::optional<int> length = NearbyRules::length(*frame);
        const std::optional<Header> back = NearbyRules::decode(frame->mid(4));
        ok = length == frame->size() - 4 && back == header;
    }
    ok = ok && !NearbyRules::length(QByteArray::fromHex("00010000")) &&
         !NearbyRules::length(QByteArray::fromHex("0000"));
    report(QStringLiteral("ideas 5 · 15: a message is its length then its header, read back the "
                          "same; nothing is too big to refuse"),
           ok, {});
}

void names(const SelfTest::Reporter& report)
{
    const QString id = QStringLiteral("abcdefghij");
    const auto papa = NearbyRules::parse(NearbyRules::serviceName(id, QStringLiteral("Papa")));
    const QString long_ = QStringLiteral("MacBook Pro de Solario ").repeated(5);
    const QString longName = NearbyRules::serviceName(id, long_);
    const auto longBack = NearbyRules::parse(longName);
    const bool ok = papa && papa->first == id && papa->second == QLatin1String("Papa") &&
                    longName.toUtf8().size() < 64 && longBack && longBack->first == id &&
                    !NearbyRules::parse(QStringLiteral("Living room TV")) &&
                    !NearbyRules::parse(QStringLiteral("OM1|abc|x"));
    report(QStringLiteral("ideas 5 · 15: the Bonjour name carries the Mac's id, fits in 63 bytes, "
                          "and anything else isn't a Mac of his"),
           ok, longName);
}

void trust(const SelfTest::Reporter& report)
{
    const Header header = fixture();
    const NearbyRules::PairTable store{{header.from, {QStringLiteral("Papa"), header.token}}};
    Header otherToken = header;
    otherToken.token = QStringLiteral("Q");
    Header stranger = header;
    stranger.from = QStringLiteral("zzzzzzzzzz");
    const bool ok =
        NearbyRules::trusted(header, store) && !NearbyRules::trusted(otherToken, store) &&
        !NearbyRules::trusted(stranger, store) &&
        NearbyRules::safeName(QStringLiteral("../../etc/passwd")) == QLatin1String("passwd") &&
        NearbyRules::safeName(QStringLiteral(".hidden")) == QLatin1String("hidden") &&
        NearbyRules::safeName({}) == QLatin1String("file");
    report(QStringLiteral("ideas 5 · 15: only a paired Mac, with its pairing's token, can send; a "
                          "file name can't climb out of Downloads"),
           ok, {});
}

void closeness(const SelfTest::Reporter& report)
{
    const QList<QRectF> screens{QRectF(-1920, 0, 1920, 1080), QRectF(0, 0, 1512, 982)};
    const QString right = QStringLiteral("right");
    const QString left = QStringLiteral("left");
    const bool ok = NearbyRules::close({-50, -55}) && !NearbyRules::close({-80, -75}) &&
                    !NearbyRules::close({-50}) && NearbyRules::atEdge(1511, screens, right) &&
                    !NearbyRules::atEdge(700, screens, right) &&
                    NearbyRules::atEdge(-1919, screens, left) &&
                    !NearbyRules::atEdge(1, screens, left);
    report(
        QStringLiteral("ideas 15: right next to me is a strong signal heard twice; the drop zone "
                       "opens at the outer edge on his side"),
        ok, {});
}

} // namespace

void nearby(const SelfTest::Reporter& report)
{
    frames(report);
    names(report);
    trust(report);
    closeness(report);
}

} // namespace IdeasMoreSelfTest
