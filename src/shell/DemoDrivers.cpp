#include "shell/DemoDrivers.h"

#include "base/Env.h"
#include "shell/DemoLaunch.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <cstdlib>

namespace DemoDrivers {

std::optional<double> number(const QHash<QString, QString>& env, const char* name)
{
    const auto it = env.constFind(QString::fromLatin1(name));
    if (it == env.constEnd())
        return std::nullopt;
    bool ok = false;
    const double v = it->trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

namespace {

std::optional<int> integer(const QHash<QString, QString>& env, const char* name)
{
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    const auto it = env.constFind(QString::fromLatin1(name));
    if (it == env.constEnd() || !digits.match(*it).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int v = it->toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

std::optional<QPointF> point(const QHash<QString, QString>& env, const char* name)
{
    const auto it = env.constFind(QString::fromLatin1(name));
    if (it == env.constEnd())
        return std::nullopt;
    std::vector<double> values;
    for (const QString& piece : it->split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const double v = piece.trimmed().toDouble(&ok);
        if (ok && std::isfinite(v))
            values.push_back(v);
    }
    if (values.size() != 2)
        return std::nullopt;
    return QPointF(values[0], values[1]);
}

const char* const kNames[] = {"Floor plan.pdf", "Moodboard.png", "Notes.txt", "Budget.csv",
                              "Render.mov",     "Site.zip",      "Brief.rtf"};

// A folder only this process knows, in the user's runtime folder when there is
// one: a fixed name in a shared temporary folder could be planted by another user.
QString makePrivateFolder()
{
    QString base = Env::value("XDG_RUNTIME_DIR").value_or(QString());
    if (base.isEmpty() || !QDir(base).exists())
        base = QDir::tempPath();
    QByteArray pattern = QFile::encodeName(base + QStringLiteral("/Ombry Demo-XXXXXX"));
    if (!mkdtemp(pattern.data()))
        return {};
    return QFile::decodeName(pattern);
}

} // namespace

Switches parse(const QHash<QString, QString>& env)
{
    Switches s;
    s.shelf = integer(env, "BRISEL_DEMO_SHELF");
    s.tall = env.value(QStringLiteral("BRISEL_TALL")) == QLatin1String("1");
    s.pressure = number(env, "BRISEL_DEMO_PRESSURE");
    s.rail = number(env, "BRISEL_DEMO_RAIL");
    s.approach = number(env, "BRISEL_DEMO_APPROACH");
    s.swipe = number(env, "BRISEL_DEMO_SWIPE");
    s.page = number(env, "BRISEL_PAGE");
    s.volume = number(env, "BRISEL_DEMO_VOLUME");
    s.volumeOpen = number(env, "BRISEL_DEMO_VOLUME_OPEN");
    s.spin = number(env, "BRISEL_DEMO_SPIN");
    s.fling = number(env, "BRISEL_DEMO_FLING");
    s.pointer = point(env, "BRISEL_DEMO_POINTER");
    return s;
}

const Switches& switches()
{
    static const Switches value = parse(DemoLaunch::env());
    return value;
}

double swipeOffset(double s)
{
    const double a = std::abs(s);
    if (a <= 150)
        return s;
    return std::copysign(150 + 75 * (1 - 1 / ((a - 150) * 0.55 / 75 + 1)), s);
}

QString demoFolder()
{
    static const QString folder = makePrivateFolder();
    return folder;
}

std::vector<QUrl> makeDemoFiles(int count, const std::optional<QString>& name)
{
    const QString folder = demoFolder();
    std::vector<QUrl> out;
    if (folder.isEmpty() || count < 1)
        return out;
    for (int i = 0; i < count; ++i) {
        const QString file =
            name ? *name + QStringLiteral(".zip") : QString::fromUtf8(kNames[i % 7]);
        const QString path = folder + u'/' + file;
        if (!QFile::exists(path)) {
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.write("Ombry demo\n");
        }
        out.push_back(QUrl::fromLocalFile(path));
    }
    return out;
}

} // namespace DemoDrivers
