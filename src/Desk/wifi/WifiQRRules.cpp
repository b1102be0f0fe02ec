#include "Desk/wifi/WifiQRRules.h"

#include "base/Graphemes.h"
#include "platform/modules/ModuleLoader.h"
#include "platform/modules/QrCodeApi.h"

#include <QPainter>

#include <cmath>

namespace WifiQRRules {
namespace {

constexpr int kMargin = 1; // modules of white around the code

QString escaped(const QString& text)
{
    QString out;
    for (const QString& character : Graphemes::split(text)) {
        if (character.size() == 1 && QStringLiteral("\\;,:\"").contains(character.front()))
            out += u'\\';
        out += character;
    }
    return out;
}

} // namespace

QString payload(const QString& ssid, const QString& password, const QString& security)
{
    if (password.isEmpty() || security == QLatin1String("nopass"))
        return QStringLiteral("WIFI:T:nopass;S:") + escaped(ssid) + QStringLiteral(";;");
    const QString word = security.isEmpty() ? QStringLiteral("WPA") : security;
    return QStringLiteral("WIFI:T:") + word + QStringLiteral(";S:") + escaped(ssid) +
           QStringLiteral(";P:") + escaped(password) + QStringLiteral(";;");
}

QImage image(const QString& text, double size)
{
    QrCodeApi* encoder = loadModule<QrCodeApi>("qrencode");
    if (!encoder)
        return {};
    const QrCodeApi::Code code = encoder->encode(text.toUtf8());
    if (code.width <= 0)
        return {};
    const int modules = code.width + 2 * kMargin;
    const int scale = std::max(1, int(std::floor(size)) / modules);
    QImage out(modules * scale, modules * scale, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    for (int y = 0; y < code.width; ++y)
        for (int x = 0; x < code.width; ++x)
            if (code.dark[y * code.width + x])
                p.fillRect((x + kMargin) * scale, (y + kMargin) * scale, scale, scale, Qt::black);
    p.end();
    return out;
}

bool typedFirst(bool asked, const QString& typed)
{
    if (!asked)
        return false;
    qsizetype from = 0;
    qsizetype to = typed.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (from < to && blank(typed[from]))
        ++from;
    while (to > from && blank(typed[to - 1]))
        --to;
    return to > from;
}

} // namespace WifiQRRules
