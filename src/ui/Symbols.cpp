#include "ui/Symbols.h"

#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStandardPaths>

#include <cmath>

namespace {

// clang-format off
const QHash<QString, QString>& table()
{
    static const QHash<QString, QString> names{
        {"play.fill",                              "media-playback-start-symbolic"},
        {"pause.fill",                             "media-playback-pause-symbolic"},
        {"backward.fill",                          "media-skip-backward-symbolic"},
        {"forward.fill",                           "media-skip-forward-symbolic"},
        {"music.note",                             "audio-x-generic-symbolic"},
        {"arrow.trianglehead.clockwise.rotate.90", "object-rotate-right-symbolic"},
        {"bolt.slash.fill",                        "battery-caution-symbolic"},
        {"bolt.fill",                              "battery-full-charging-symbolic"},
        {"battery.25",                             "battery-level-20-symbolic"},
        {"battery.25percent",                      "battery-level-20-symbolic"},
        {"hand.raised.fill",                       "dialog-warning-symbolic"},
        {"exclamationmark.triangle.fill",          "dialog-warning-symbolic"},
        {"speaker.wave.2.fill",                    "audio-volume-high-symbolic"},
        {"speaker.slash.fill",                     "audio-volume-muted-symbolic"},
        {"speaker.slash",                          "audio-volume-muted-symbolic"},
        {"mic",                                    "audio-input-microphone-symbolic"},
        {"mic.fill",                               "audio-input-microphone-symbolic"},
        {"waveform",                               "microphone-sensitivity-high-symbolic"},
        {"doc",                                    "text-x-generic-symbolic"},
        {"photo",                                  "image-x-generic-symbolic"},
        {"folder",                                 "folder-symbolic"},
        {"tray",                                   "inbox-symbolic"},
        {"xmark",                                  "window-close-symbolic"},
        {"gearshape",                              "emblem-system-symbolic"},
        {"eye",                                    "view-reveal-symbolic"},
        {"eye.slash",                              "view-conceal-symbolic"},
        {"eye.slash.fill",                         "view-conceal-symbolic"},
        {"checkmark.circle.fill",                  "emblem-ok-symbolic"},
        {"circle",                                 "radio-symbolic"},
        {"largecircle.fill.circle",                "radio-checked-symbolic"},
        {"phone.fill",                             "call-start-symbolic"},
        {"tray.and.arrow.down.fill",               "folder-download-symbolic"},
        {"character.bubble",                       "preferences-desktop-locale-symbolic"},
        {"macwindow.on.rectangle",                 "view-restore-symbolic"},
        {"leaf.fill",                              "face-smile-symbolic"},
        {"film.stack",                             "video-x-generic-symbolic"},
        {"wifi",                                   "network-wireless-symbolic"},
        {"key.fill",                               "dialog-password-symbolic"},
        {"building.2",                             "network-workgroup-symbolic"},
        {"iphone.radiowaves.left.and.right",       "phone-symbolic"},
        {"chevron.left",                           "go-previous-symbolic"},
        {"chevron.right",                          "go-next-symbolic"},
        {"arrow.counterclockwise",                 "object-rotate-left-symbolic"},
        {"pencil",                                 "document-edit-symbolic"},
        {"pause",                                  "media-playback-pause-symbolic"},
        {"text.aligncenter",                       "format-justify-center-symbolic"},
        {"timer",                                  "alarm-symbolic"},
        {"square.stack.3d.up.fill",                "system-run-symbolic"},
        {"star.fill",                              "starred-symbolic"},
        {"sparkles",                               "emoji-symbols-symbolic"},
        {"headphones",                             "audio-headphones-symbolic"},
        {"airpodspro",                             "audio-headphones-symbolic"},
        {"macwindow",                              "window-new-symbolic"},
        {"laptopcomputer",                         "computer-symbolic"},
        {"qrcode",                                 "view-grid-symbolic"},
        {"calendar",                               "x-office-calendar-symbolic"},
        {"gearshape.fill",                         "emblem-system-symbolic"},
        {"display",                                "video-display-symbolic"},
        {"slider.horizontal.3",                    "preferences-other-symbolic"},
        {"info.circle.fill",                       "help-about-symbolic"},
        {"person.wave.2.fill",                     "avatar-default-symbolic"},
        {"captions.bubble.fill",                   "media-view-subtitles-symbolic"},
        {"captions.bubble",                        "media-view-subtitles-symbolic"},
        {"checklist",                              "checkbox-checked-symbolic"},
        {"bell.fill",                              "preferences-system-notifications-symbolic"},
        {"hourglass",                              "preferences-system-time-symbolic"},
        {"phone.arrow.up.right",                   "call-outgoing-symbolic"},
        {"doc.on.clipboard",                       "edit-paste-symbolic"},
        {"doc.on.doc",                             "edit-copy-symbolic"},
        {"phone",                                  "call-start-symbolic"},
        {"chart.bar.fill",                         "view-list-symbolic"},
        {"magnifyingglass",                        "system-search-symbolic"},
        {"sparkle.magnifyingglass",                "system-search-symbolic"},
        {"text.magnifyingglass",                   "edit-find-symbolic"},
        {"plus",                                   "list-add-symbolic"},
        {"plus.circle",                            "list-add-symbolic"},
        {"stop.fill",                              "media-playback-stop-symbolic"},
        {"calendar.badge.plus",                    "appointment-new-symbolic"},
        {"note.text",                              "accessories-text-editor-symbolic"},
        {"doc.text.viewfinder",                    "scanner-symbolic"},
        {"text.viewfinder",                        "scanner-symbolic"},
        {"hammer",                                 "applications-engineering-symbolic"},
        {"clock.arrow.circlepath",                 "document-open-recent-symbolic"},
        {"web.camera",                             "camera-web-symbolic"},
        {"camera.fill",                            "camera-photo-symbolic"},
        {"video.fill",                             "camera-video-symbolic"},
        {"airpods",                                "audio-headphones-symbolic"},
        {"mic.slash.fill",                         "microphone-disabled-symbolic"},
        {"waveform.slash",                         "microphone-sensitivity-muted-symbolic"},
        {"phone.down.fill",                        "call-stop-symbolic"},
        {"phone.bubble.fill",                      "call-start-symbolic"},
        {"building.2.fill",                        "network-workgroup-symbolic"},
        {"envelope.badge.fill",                    "mail-unread-symbolic"},
        {"chevron.down",                           "go-down-symbolic"},
        {"arrow.up.right",                         "send-to-symbolic"},
        {"arrow.down.circle.fill",                 "software-update-available-symbolic"},
        {"arrow.down.doc",                         "document-save-symbolic"},
        {"xmark.circle.fill",                      "edit-clear-symbolic"},
        {"tray.and.arrow.down",                    "folder-download-symbolic"},
        {"chart.bar.xaxis",                        "view-list-symbolic"},
        {"hourglass.bottomhalf.filled",            "preferences-system-time-symbolic"},
        {"circle.dotted",                          "content-loading-symbolic"},
        {"bolt.badge.checkmark",                   "battery-full-charged-symbolic"},
        {"rectangle.dashed.badge.record",          "media-record-symbolic"},
        {"light.beacon.max.fill",                  "dialog-warning-symbolic"},
        {"exclamationmark.triangle",               "dialog-warning-symbolic"},
        {"figure.and.child.holdinghands",          "system-users-symbolic"},
        {"questionmark",                           "dialog-question-symbolic"},
        {"doc.text",                               "text-x-generic-symbolic"},
        {"doc.richtext",                           "x-office-document-symbolic"},
        {"doc.zipper",                             "package-x-generic-symbolic"},
        {"dollarsign.circle",                      "accessories-calculator-symbolic"},
        {"laptopcomputer.and.arrow.down",          "computer-symbolic"},
        {"person.crop.circle.badge.checkmark",     "avatar-default-symbolic"},
        {"square.and.pencil",                      "document-edit-symbolic"},
        {"wifi.exclamationmark",                   "network-wireless-no-route-symbolic"},
    };
    return names;
}
// clang-format on

QIcon themeIcon(const QString& symbol)
{
    Symbols::useTheme();
    const QString name = Symbols::iconName(symbol);
    if (name.isEmpty())
        return {};
    return QIcon::fromTheme(name);
}

// The theme's icon for `symbol`, null when the theme has none to draw. The
// theme is fixed for the process, so each symbol is looked up once.
QIcon drawable(const QString& symbol)
{
    static QHash<QString, QIcon> found;
    if (const auto it = found.constFind(symbol); it != found.constEnd())
        return *it;
    QIcon icon = themeIcon(symbol);
    if (icon.isNull() || icon.availableSizes().isEmpty())
        icon = QIcon();
    found.insert(symbol, icon);
    return icon;
}

struct TintKey
{
    QString name;
    int px = 0;
    QRgb rgba = 0;
    bool operator==(const TintKey&) const = default;
};

size_t qHash(const TintKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.name, k.px, k.rgba);
}

// The icon's shape in `color`: the symbolic icons are drawn in one grey, so
// their alpha is the shape.
QPixmap tinted(const QIcon& icon, int px, const QColor& color)
{
    const TintKey key{icon.name(), px, color.rgba()};
    static QHash<TintKey, QPixmap> cache;
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    QPixmap pixmap = icon.pixmap(QSize(px, px));
    if (pixmap.isNull())
        return pixmap;
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), color);
    p.end();
    pixmap = QPixmap::fromImage(image);
    if (cache.size() > 256)
        cache.clear();
    cache.insert(key, pixmap);
    return pixmap;
}

QRectF square(const QRectF& rect)
{
    const double side = std::min(rect.width(), rect.height());
    return {rect.center().x() - side / 2, rect.center().y() - side / 2, side, side};
}

} // namespace

namespace Symbols {

QString themeName()
{
    return QStringLiteral("Adwaita");
}

void useTheme()
{
    static const bool once = [] {
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString& dir :
             QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
            const QString icons = dir + QStringLiteral("/icons");
            if (!paths.contains(icons))
                paths << icons;
        }
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(Symbols::themeName());
        return true;
    }();
    (void)once;
}

QString iconName(const QString& symbol)
{
    return table().value(symbol);
}

bool inTheme(const QString& symbol)
{
    return !drawable(symbol).isNull();
}

bool hasFallback(const QString& symbol)
{
    static const QStringList drawn{"play.fill",  "pause.fill", "backward.fill",    "forward.fill",
                                   "music.note", "eye",        "eye.slash",        "eye.slash.fill",
                                   "doc.on.doc", "tray",       "bubble.left.fill", "ear"};
    return drawn.contains(symbol);
}

void paint(QPainter* painter, const QString& symbol, const QRectF& rect, const QColor& color)
{
    if (const QIcon icon = drawable(symbol); !icon.isNull()) {
        const QRectF box = square(rect);
        const double scale = std::max(painter->deviceTransform().m11(), 1.0);
        const QPixmap pm = tinted(icon, int(std::ceil(box.width() * scale)), color);
        if (!pm.isNull()) {
            painter->save();
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawPixmap(box, pm, pm.rect());
            painter->restore();
            return;
        }
    }
    paintFallback(painter, symbol, rect, color);
}

QPixmap pixmap(const QString& symbol, double side, const QColor& color)
{
    constexpr double kScale = 2;
    QPixmap out(QSize(int(std::ceil(side * kScale)), int(std::ceil(side * kScale))));
    out.setDevicePixelRatio(kScale);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    paint(&painter, symbol, QRectF(0, 0, side, side), color);
    return out;
}

void paintFallback(QPainter* painter, const QString& symbol, const QRectF& rect,
                   const QColor& color)
{
    const QRectF b = square(rect).adjusted(rect.width() * 0.1, rect.height() * 0.1,
                                           -rect.width() * 0.1, -rect.height() * 0.1);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    const auto triangle = [&](const QRectF& r, bool right) {
        QPainterPath t;
        if (right) {
            t.moveTo(r.left(), r.top());
            t.lineTo(r.right(), r.center().y());
            t.lineTo(r.left(), r.bottom());
        } else {
            t.moveTo(r.right(), r.top());
            t.lineTo(r.left(), r.center().y());
            t.lineTo(r.right(), r.bottom());
        }
        t.closeSubpath();
        painter->drawPath(t);
    };
    const double w = b.width();
    if (symbol == QLatin1String("play.fill")) {
        triangle(b.adjusted(w * 0.12, 0, -w * 0.05, 0), true);
    } else if (symbol == QLatin1String("pause.fill")) {
        painter->drawRoundedRect(QRectF(b.left() + w * 0.15, b.top(), w * 0.25, b.height()), 1, 1);
        painter->drawRoundedRect(QRectF(b.left() + w * 0.6, b.top(), w * 0.25, b.height()), 1, 1);
    } else if (symbol == QLatin1String("forward.fill") ||
               symbol == QLatin1String("backward.fill")) {
        const bool right = symbol == QLatin1String("forward.fill");
        const QRectF h = b.adjusted(0, w * 0.2, 0, -w * 0.2);
        triangle(QRectF(h.left(), h.top(), h.width() / 2, h.height()), right);
        triangle(QRectF(h.center().x(), h.top(), h.width() / 2, h.height()), right);
    } else if (symbol == QLatin1String("music.note")) {
        painter->drawEllipse(QRectF(b.left() + w * 0.1, b.bottom() - w * 0.35, w * 0.42, w * 0.32));
        painter->drawRect(QRectF(b.left() + w * 0.42, b.top() + w * 0.05, w * 0.1, w * 0.78));
        painter->drawRect(QRectF(b.left() + w * 0.42, b.top() + w * 0.05, w * 0.4, w * 0.12));
    } else if (symbol.startsWith(QLatin1String("eye"))) {
        // an almond with its pupil cut out, crossed out for the slashed forms
        const QPointF c = b.center();
        QPainterPath eye;
        eye.moveTo(b.left(), c.y());
        eye.quadTo(c.x(), c.y() - w * 0.62, b.right(), c.y());
        eye.quadTo(c.x(), c.y() + w * 0.62, b.left(), c.y());
        eye.addEllipse(c, w * 0.16, w * 0.16);
        eye.setFillRule(Qt::OddEvenFill);
        painter->drawPath(eye);
        if (symbol != QLatin1String("eye")) {
            painter->setPen(QPen(color, w * 0.11, Qt::SolidLine, Qt::RoundCap));
            painter->drawLine(QPointF(b.left() + w * 0.1, b.top() + w * 0.1),
                              QPointF(b.right() - w * 0.1, b.bottom() - w * 0.1));
        }
    } else if (symbol == QLatin1String("doc.on.doc")) {
        // two sheets, the front one over the back one's corner
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(color, std::max(w * 0.09, 1.0)));
        const double s = w * 0.66;
        painter->drawRoundedRect(QRectF(b.left() + w * 0.3, b.top(), s, s), w * 0.1, w * 0.1);
        painter->setBrush(color);
        painter->drawRoundedRect(QRectF(b.left(), b.top() + w * 0.3, s, s), w * 0.1, w * 0.1);
    } else if (symbol == QLatin1String("tray")) {
        // an open box: the theme lost its inbox icon
        painter->setBrush(Qt::NoBrush);
        painter->setPen(
            QPen(color, std::max(w * 0.1, 1.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath t;
        t.moveTo(b.left(), b.top() + w * 0.45);
        t.lineTo(b.left() + w * 0.3, b.top() + w * 0.45);
        t.lineTo(b.left() + w * 0.38, b.top() + w * 0.6);
        t.lineTo(b.right() - w * 0.38, b.top() + w * 0.6);
        t.lineTo(b.right() - w * 0.3, b.top() + w * 0.45);
        t.lineTo(b.right(), b.top() + w * 0.45);
        t.lineTo(b.right(), b.bottom() - w * 0.1);
        t.lineTo(b.left(), b.bottom() - w * 0.1);
        t.closeSubpath();
        painter->drawPath(t);
    } else if (symbol == QLatin1String("bubble.left.fill")) {
        // a speech bubble with its tail low on the left; the theme has none
        QPainterPath t;
        const QRectF body(b.left(), b.top() + w * 0.1, w, w * 0.65);
        t.addRoundedRect(body, w * 0.28, w * 0.28);
        QPainterPath tail;
        tail.moveTo(b.left() + w * 0.18, body.bottom() - w * 0.1);
        tail.lineTo(b.left() + w * 0.08, b.bottom() - w * 0.05);
        tail.lineTo(b.left() + w * 0.45, body.bottom() - w * 0.05);
        tail.closeSubpath();
        painter->drawPath(t.united(tail));
    } else if (symbol == QLatin1String("ear")) {
        // the helix round to the lobe, and the curl inside it; the theme has no ear
        painter->setBrush(Qt::NoBrush);
        painter->setPen(
            QPen(color, std::max(w * 0.11, 1.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const auto at = [&](double x, double y) { return b.topLeft() + QPointF(w * x, w * y); };
        QPainterPath helix;
        helix.moveTo(at(0.22, 0.4));
        helix.cubicTo(at(0.22, 0.02), at(0.8, 0.02), at(0.8, 0.4));
        helix.cubicTo(at(0.8, 0.62), at(0.58, 0.66), at(0.56, 0.82));
        helix.cubicTo(at(0.54, 0.98), at(0.32, 0.98), at(0.28, 0.86));
        painter->drawPath(helix);
        QPainterPath curl;
        curl.moveTo(at(0.38, 0.42));
        curl.cubicTo(at(0.38, 0.2), at(0.64, 0.2), at(0.64, 0.4));
        curl.cubicTo(at(0.64, 0.5), at(0.52, 0.52), at(0.5, 0.6));
        painter->drawPath(curl);
    } else {
        painter->drawEllipse(b.center(), w * 0.2, w * 0.2);
    }
    painter->restore();
}

} // namespace Symbols
