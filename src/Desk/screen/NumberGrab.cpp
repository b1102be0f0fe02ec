#include "Desk/screen/NumberGrab.h"

#include "Desk/screen/NumbersWindow.h"
#include "Desk/screen/PhoneRules.h"
#include "Desk/screen/WatchDone.h"
#include "base/Defaults.h"
#include "base/Guarded.h"
#include "notch/NotchScreen.h"
#include "pills/PillContent.h"
#include "pills/TovoPills.h"
#include "platform/files/DesktopEntry.h"
#include "platform/modules/TextRecognition.h"
#include "platform/x11/ScreenCapture.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>
#include <QtConcurrent>

namespace {

const QString kHostKey = QStringLiteral("numbers.clickToChatHost");
const QString kDefaultHost = QStringLiteral("wa.me");

NotePill note(const QString& title, NotePill::Tint tint)
{
    NotePill pill;
    pill.id = QStringLiteral("numbers");
    pill.title = title;
    pill.symbol = QStringLiteral("phone");
    pill.tint = tint;
    pill.rank = 1;
    pill.keepText = true;
    return pill;
}

QString host()
{
    // a host name only: a setting cannot turn the link into another path or scheme
    static const QRegularExpression plain(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    const QString stored = Defaults::standard().string(kHostKey).value_or(QString());
    return plain.match(stored).hasMatch() ? stored : kDefaultHost;
}

QString digitsOf(const QString& number)
{
    QString out;
    for (const QChar c : number)
        if (c >= u'0' && c <= u'9')
            out += c;
    return out;
}

} // namespace

NumberGrab::NumberGrab(NumberGrabServices services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{}

NumberGrab::Links& NumberGrab::links()
{
    static Links l;
    return l;
}

QRegion NumberGrab::ownWindows()
{
    QRegion own;
    QWidget* panel = links().panel ? links().panel() : nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != panel)
            own += w->frameGeometry();
    // the panel is mostly clear: only its live shape covers the screen
    if (const std::optional<QRectF> live = links().liveShape ? links().liveShape() : std::nullopt)
        own += live->toAlignedRect();
    return own;
}

NumberGrab& NumberGrab::shared()
{
    static QPointer<NumberGrab> one;
    if (!one)
        one = new NumberGrab(
            {.screenAccess = [] { return ScreenCapture::shared().available(); },
             .screen = []() -> std::optional<QRect> {
                 const QScreen* s = NotchScreen::current();
                 if (!s)
                     s = QGuiApplication::primaryScreen();
                 if (!s)
                     return std::nullopt;
                 return s->geometry();
             },
             .capture =
                 [](const QRect& rect, std::function<void(std::optional<QImage>)> done) {
                     ScreenCapture::shared().screen(rect, std::move(done));
                 },
             .own = [] { return ownWindows(); },
             .country =
                 [] {
                     const QString region = QLocale::territoryToCode(QLocale().territory());
                     return PhoneRules::callingCode(
                         region.isEmpty() ? std::nullopt : std::optional<QString>(region));
                 },
             .show = [](const QStringList& numbers) { NumbersWindow::show(numbers); },
             .offer =
                 [](const NotePill& pill, double seconds) {
                     TovoPills::shared().offer(PillContent(pill), seconds);
                 }},
            QCoreApplication::instance());
    return *one;
}

void NumberGrab::toolTapped()
{
    if (m_busy)
        return;
    if (!m_services.screenAccess()) {
        ScreenAccess::ask(QStringLiteral("“Numbers”"), m_services.offer);
        return;
    }
    const std::optional<QRect> screen = m_services.screen();
    if (!screen) {
        finish(std::nullopt);
        return;
    }
    m_busy = true;
    emit busyChanged();
    m_services.capture(
        *screen, guarded(this, [this, screen = *screen](std::optional<QImage> picture) {
            if (!picture || picture->isNull()) {
                finish(std::nullopt);
                return;
            }
            // blacked out now, while the windows stand where they were captured
            const QImage shown = blackOut(std::move(*picture), screen, m_services.own());
            const QString country = m_services.country();
            QtConcurrent::run([shown, country] {
                return read(shown, country);
            }).then(this, [this](const std::optional<QStringList>& numbers) { finish(numbers); });
        }));
}

void NumberGrab::finish(const std::optional<QStringList>& numbers)
{
    if (m_busy) {
        m_busy = false;
        emit busyChanged();
    }
    if (!numbers) {
        // a failure is never shown as a screen without numbers
        m_services.offer(
            note(QStringLiteral("The screen could not be read"), NotePill::Tint::amber), 5);
        return;
    }
    if (numbers->isEmpty()) {
        m_services.offer(
            note(QStringLiteral("No phone number on this screen"), NotePill::Tint::plain), 5);
        return;
    }
    m_services.show(*numbers);
}

std::optional<QStringList> NumberGrab::read(const QImage& picture, const QString& country)
{
    if (picture.isNull())
        return std::nullopt;
    const TextRecognition engine;
    QStringList languages;
    for (const QString& tag : engine.supportedLanguages())
        if (tag.startsWith(QLatin1String("en")) || tag.startsWith(QLatin1String("fr")))
            languages.append(tag);
    // in grey, the blacked-out windows and the desktop's colours no longer
    // split the screen into blocks the recogniser reads as pictures
    const TextRecognition::Result result = engine.recognize(
        picture.convertToFormat(QImage::Format_Grayscale8), languages, {.dictionaries = false});
    if (result.error)
        return std::nullopt;
    QStringList lines;
    for (const QString& line : result.lines)
        lines.append(line);
    // one observation per line, so a number never spans two
    return PhoneRules::find(lines.join(u'\n'), country);
}

QImage NumberGrab::blackOut(QImage picture, const QRect& screen, const QRegion& own)
{
    if (picture.isNull() || screen.isEmpty() || own.isEmpty())
        return picture;
    const double sx = double(picture.width()) / screen.width();
    const double sy = double(picture.height()) / screen.height();
    QPainter painter(&picture);
    for (const QRect& r : own) {
        const QRect local = r.translated(-screen.topLeft());
        painter.fillRect(
            QRectF(local.x() * sx, local.y() * sy, local.width() * sx, local.height() * sy),
            Qt::black);
    }
    return picture;
}

QUrl NumberGrab::whatsappURL(const QString& number)
{
    const QString digits = digitsOf(number);
    const QUrl app(QStringLiteral("whatsapp://send?phone=") + digits, QUrl::StrictMode);
    if (app.isValid() && DesktopEntry::handlesScheme(QStringLiteral("whatsapp")))
        return app;
    QUrl web;
    web.setScheme(QStringLiteral("https"));
    web.setHost(host());
    web.setPath(u'/' + digits);
    return web;
}

void NumberGrab::whatsapp(const QString& number)
{
    // whether the desktop opened it is not ours to report
    QDesktopServices::openUrl(whatsappURL(number));
}
