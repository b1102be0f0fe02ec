#include "ui/Font.h"

#include "base/Log.h"
#include "ui/Porcelain.h"

#include <QFontDatabase>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace Font {
namespace {

// The upright faces of the interface family, lightest first.
const char* const kInterFaces[] = {"Thin",     "ExtraLight", "Light",     "Regular", "Medium",
                                   "SemiBold", "Bold",       "ExtraBold", "Black"};

struct Registration
{
    bool found = false;
    QString family;
};

Registration registerFaces()
{
    const QString dir = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                               QStringLiteral("fonts/opentype/inter"),
                                               QStandardPaths::LocateDirectory);
    Registration r;
    if (!dir.isEmpty()) {
        for (const char* face : kInterFaces) {
            const int id = QFontDatabase::addApplicationFont(
                dir + QStringLiteral("/Inter-") + QLatin1String(face) + QStringLiteral(".otf"));
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (id >= 0 && !families.isEmpty() && r.family.isEmpty())
                r.family = families.first();
        }
    }
    r.found = !r.family.isEmpty();
    if (!r.found) {
        r.family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        Log::line("[font]", QStringLiteral("interface face missing; using ") + r.family);
    }
    return r;
}

const Registration& registration()
{
    static const Registration value = registerFaces();
    return value;
}

int pixels(double size)
{
    return std::max(1, int(std::lround(size)));
}

void fix(QFont& f, double size)
{
    f.setPixelSize(pixels(size));
    // Unhinted outlines keep advances the same at every size and screen.
    f.setHintingPreference(QFont::PreferNoHinting);
}

} // namespace

bool registerInterface()
{
    return registration().found;
}

QString systemFamily()
{
    return registration().family;
}

QFont::Weight qtWeight(Weight weight)
{
    switch (weight) {
    case Weight::ultraLight:
        return QFont::Thin;
    case Weight::thin:
        return QFont::ExtraLight;
    case Weight::light:
        return QFont::Light;
    case Weight::regular:
        return QFont::Normal;
    case Weight::medium:
        return QFont::Medium;
    case Weight::semibold:
        return QFont::DemiBold;
    case Weight::bold:
        return QFont::Bold;
    case Weight::heavy:
        return QFont::ExtraBold;
    case Weight::black:
        return QFont::Black;
    }
    return QFont::Normal;
}

QFont system(double size, Weight weight)
{
    QFont f(systemFamily());
    f.setWeight(qtWeight(weight));
    fix(f, size);
    return f;
}

QFont outfitFace(const QString& name, double size)
{
    // "Outfit-SemiBold" is the family "Outfit" in the style "SemiBold".
    const qsizetype dash = name.indexOf(u'-');
    const QString family = name.left(dash);
    const QString style = dash < 0 ? QStringLiteral("Regular") : name.mid(dash + 1);
    QFont f = QFontDatabase::font(family, style, 12);
    f.setFamily(family);
    f.setStyleName(style);
    fix(f, size);
    return f;
}

QFont ui(double size, Weight weight, const Porcelain::Looks& looks, bool hasOutfit)
{
    if (looks.noir())
        return system(std::max(size, 10.0), Noir::weight(weight));
    if (looks.touch() && hasOutfit)
        return outfitFace(Porcelain::outfit(weight), size);
    return system(size, weight);
}

QFont ui(double size, Weight weight)
{
    return ui(size, weight, Porcelain::looks(), Porcelain::hasOutfit());
}

} // namespace Font

namespace Noir {

Font::Weight weight(Font::Weight weight)
{
    using W = Font::Weight;
    switch (weight) {
    case W::ultraLight:
    case W::thin:
    case W::light:
        return W::regular;
    case W::bold:
    case W::heavy:
    case W::black:
        return W::semibold;
    case W::regular:
    case W::medium:
    case W::semibold:
        return weight;
    }
    return weight;
}

} // namespace Noir
