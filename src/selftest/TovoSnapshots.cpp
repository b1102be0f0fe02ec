#include "selftest/TovoSnapshots.h"

#include "Tovo/account/TovoWindow.h"
#include "Tovo/connection/KeshClient.h"
#include "Tovo/connection/RouteProof.h"
#include "Tovo/connection/SessionStore.h"
#include "Tovo/connection/TovoHub.h"
#include "Tovo/connection/TovoSpin.h"
#include "Tovo/selftest/TovoSelfTest.h"
#include "base/Log.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "privacy/VeilCenter.h"
#include "privacy/views/VeilLip.h"
#include "shell/ShellView.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include <memory>

namespace TovoSnapshots {
namespace {

constexpr double kScale = 2;         // pixels a point
constexpr QSizeF kLipFrame{640, 80}; // pt of the lip picture
constexpr double kStageLimit = 5;    // s for the staged sign-in
const QString kExpiry = QStringLiteral("2026-11-07T10:00:00.000Z");

enum class Stage { olderServer, signedOut, signedIn };

// Every route is taken as proven: the staged answers come from memory.
class StagedRoute final : public RouteProving
{
public:
    QFuture<RouteResult> prove(const TovoBase&) override
    {
        return QtFuture::makeReadyFuture(RouteResult(TovoRoute::tunnel(QStringLiteral("stage"))));
    }
};

TovoSession session()
{
    return TovoSession{QStringLiteral("t"),          QStringLiteral("test.owner"),
                       QStringLiteral("Test Owner"), kExpiry,
                       QStringLiteral("s1"),         TovoBase::production().label()};
}

// A hub on the production base with an empty memory vault and no peer check.
// Its client answers from memory, so that the signed-out picture's form error
// is the one the hub itself gives a wrong code.
std::unique_ptr<TovoHub> stubHub(Stage stage)
{
    const auto recorder = std::make_shared<TovoSelfTest::Recorder>();
    recorder->replies.insert(
        QStringLiteral("GET /auth/state"),
        TovoSelfTest::json(200, QStringLiteral(R"({"notch":1,"loginRequired":true})")));
    recorder->replies.insert(
        QStringLiteral("POST /auth/login"),
        TovoSelfTest::json(401,
                           QStringLiteral(R"({"error":"Wrong six-digit code.","needCode":true})")));
    TovoHub::Options options;
    options.client = std::make_shared<KeshClient>(TovoBase::production(),
                                                  std::make_shared<StagedRoute>(), recorder);
    options.vault = std::make_shared<MemoryVault>();
    options.peerCheck = false;
    auto hub = std::make_unique<TovoHub>(TovoBase::production(), options);
    switch (stage) {
    case Stage::olderServer:
        hub->setStatus(TovoStatus::olderServer());
        break;
    case Stage::signedOut:
        TovoSpin::wait(kStageLimit, [&hub] {
            return hub->signIn(QStringLiteral("test.owner"), QStringLiteral("x"),
                               QStringLiteral("000000"));
        });
        hub->setStatus(TovoStatus::signedOut());
        break;
    case Stage::signedIn:
        hub->setSession(session());
        hub->setStatus(TovoStatus::signedIn());
        break;
    }
    return hub;
}

QString sized(const QSize& points)
{
    return QString::number(points.width()) + QChar(0x00D7) + QString::number(points.height());
}

// The sheet at its size hint, drawn at scale 2 on the window colour.
bool account(const QString& folder, const QString& name, Stage stage, bool veiled)
{
    const std::unique_ptr<TovoHub> hub = stubHub(stage);
    VeilCenter& veil = VeilCenter::shared();
    if (veiled) {
        // never lifted in this mode: it stays on for the pictures after
        veil.setManual(true);
        veil.setLastRefusal(std::nullopt);
    }
    TovoSheet sheet(*hub, veil);
    sheet.setPalette(dark());
    sheet.setAutoFillBackground(true);
    sheet.setAttribute(Qt::WA_DontShowOnScreen);
    sheet.show();
    sheet.adjustSize();
    // the sheet's own fixed width, at its natural height
    const QSize points = sheet.sizeHint()
                             .expandedTo(sheet.minimumSizeHint())
                             .expandedTo(sheet.minimumSize())
                             .boundedTo(sheet.maximumSize());
    sheet.resize(points);
    QImage image(points * kScale, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return false;
    image.setDevicePixelRatio(kScale);
    image.fill(dark().color(QPalette::Window));
    sheet.render(&image);
    const QString path = folder + QStringLiteral("/tovo-") + name + QStringLiteral(".png");
    if (!image.save(path, "PNG"))
        return false;
    Log::print(QStringLiteral("wrote ") + path + QLatin1Char(' ') + sized(points));
    return true;
}

std::optional<QImage> lip()
{
    NotchState state;
    NotchMotion motion;
    QGraphicsScene scene(QRectF(QPointF(0, 0), kLipFrame));
    scene.setBackgroundBrush(QColor::fromRgbF(0.86f, 0.86f, 0.86f, 1));
    auto* shell = new ShellView(&motion, &state, nullptr);
    scene.addItem(shell);
    auto* tab = new VeilLip(
        {.motion = &motion, .state = &state, .veil = &VeilCenter::shared(), .tovoOn = true});
    tab->setZValue(1);
    scene.addItem(tab);
    QImage image((kLipFrame * kScale).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(QPointF(0, 0), kLipFrame * kScale),
                 QRectF(QPointF(0, 0), kLipFrame));
    painter.end();
    return image;
}

} // namespace

QPalette dark()
{
    QPalette p;
    const QColor window(0x1e, 0x1e, 0x1e);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, QColor(0xf2, 0xf2, 0xf2));
    p.setColor(QPalette::Base, QColor(0x2b, 0x2b, 0x2b));
    p.setColor(QPalette::AlternateBase, QColor(0x33, 0x33, 0x33));
    p.setColor(QPalette::Text, QColor(0xf2, 0xf2, 0xf2));
    p.setColor(QPalette::PlaceholderText, QColor(0x8e, 0x8e, 0x93));
    p.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3c));
    p.setColor(QPalette::ButtonText, QColor(0xf2, 0xf2, 0xf2));
    p.setColor(QPalette::Mid, QColor(0x98, 0x98, 0x9d));  // the secondary text
    p.setColor(QPalette::Dark, QColor(0x6e, 0x6e, 0x73)); // the tertiary text
    p.setColor(QPalette::Light, QColor(0x48, 0x48, 0x4a));
    p.setColor(QPalette::Midlight, QColor(0x40, 0x40, 0x42));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(0x0a, 0x84, 0xff));
    p.setColor(QPalette::HighlightedText, Qt::white);
    return p;
}

bool run(const QString& folder)
{
    Q_ASSERT(qApp);
    QDir().mkpath(folder); // a failure shows as the writes failing
    // the whole mode draws in the dark appearance, symbols included
    QApplication::setPalette(dark());
    bool ok = true;
    ok = account(folder, QStringLiteral("older-server"), Stage::olderServer, false) && ok;
    ok = account(folder, QStringLiteral("signed-out"), Stage::signedOut, false) && ok;
    ok = account(folder, QStringLiteral("signed-in"), Stage::signedIn, false) && ok;
    ok = account(folder, QStringLiteral("signed-in-veiled"), Stage::signedIn, true) && ok;
    const std::optional<QImage> picture = lip();
    if (!picture)
        return false;
    const QString path = folder + QStringLiteral("/tovo-lip-veiled.png");
    if (!picture->save(path, "PNG"))
        return false;
    Log::print(QStringLiteral("wrote ") + path);
    return ok;
}

} // namespace TovoSnapshots
