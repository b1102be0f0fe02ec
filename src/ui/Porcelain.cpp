#include "ui/Porcelain.h"

#include "base/Defaults.h"
#include "base/Env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>

namespace Porcelain {

Looks decide(const std::optional<QString>& styleEnv, const Defaults& defaults)
{
    Looks l;
    if (styleEnv) {
        const QString style = styleEnv->toLower();
        l.on = style == QLatin1String("porcelain");
        l.classic = !l.on && style == QLatin1String("classic");
        l.outfitStyle = !l.on && !l.classic &&
                        (style == QLatin1String("night") || style == QLatin1String("outfit"));
        return l;
    }
    l.on = defaults.boolOr(QStringLiteral("style.porcelain"), false);
    l.classic = !l.on && defaults.boolOr(QStringLiteral("style.classic"), false);
    l.outfitStyle = !l.on && !l.classic && defaults.boolOr(QStringLiteral("style.outfit"), false);
    return l;
}

const Looks& looks()
{
    static const Looks value = decide(Env::value("BRISEL_STYLE"), Defaults::standard());
    return value;
}

std::optional<Tone> tone(const ToneInputs& in)
{
    if (in.call)
        return Tone::call;
    if (in.timer)
        return Tone::timer;
    if (in.meeting)
        return Tone::meeting;
    if (in.playing)
        return Tone::playing;
    return std::nullopt;
}

QString outfit(Font::Weight weight)
{
    using W = Font::Weight;
    switch (weight) {
    case W::bold:
    case W::heavy:
    case W::black:
        return QStringLiteral("Outfit-SemiBold");
    case W::semibold:
    case W::medium:
        return QStringLiteral("Outfit-Medium");
    case W::ultraLight:
    case W::thin:
    case W::light:
    case W::regular:
        return QStringLiteral("Outfit-Regular");
    }
    return QStringLiteral("Outfit-Regular");
}

namespace {

// Faces shipped with the program sit in "fonts" beside the executable.
void registerShippedFaces()
{
    if (!QCoreApplication::instance())
        return;
    const QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    const QStringList files = dir.entryList(
        {QStringLiteral("Outfit-*.ttf"), QStringLiteral("Outfit-*.otf")}, QDir::Files);
    for (const QString& file : files)
        QFontDatabase::addApplicationFont(dir.filePath(file));
}

} // namespace

bool hasOutfit()
{
    if (!looks().touch())
        return false;
    static const bool value = [] {
        registerShippedFaces();
        return QFontDatabase::styles(QStringLiteral("Outfit")).contains(QStringLiteral("Medium"));
    }();
    return value;
}

QFont nsFont(double size, Font::Weight weight, const Looks& l, bool outfitAvailable)
{
    // Measuring with a substitute would give widths of another face: only a
    // face that really exists is used.
    const QString face = outfit(weight);
    const QString style = face.mid(face.indexOf(u'-') + 1);
    if (l.touch() && outfitAvailable &&
        QFontDatabase::styles(QStringLiteral("Outfit")).contains(style))
        return Font::outfitFace(face, size);
    return Font::system(size, weight);
}

QFont nsFont(double size, Font::Weight weight)
{
    return nsFont(size, weight, looks(), hasOutfit());
}

} // namespace Porcelain

namespace Color {

QColor onShell()
{
    static const QColor value = onShell(Porcelain::on());
    return value;
}

QColor onShell(bool porcelain)
{
    return porcelain ? Porcelain::ink() : QColor(Qt::white);
}

} // namespace Color
