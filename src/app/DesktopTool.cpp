// The install target's helper: writes the menu entry, the theme icons and the
// bin link of a copy installed under a prefix, the same as the in-app
// install, and prints each path it wrote.
#include "base/Identity.h"
#include "settingswindow/AppIcon.h"
#include "update/InstallCopy.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: ombry-desktop PREFIX LIBDIR\n");
        return 2;
    }
    const QString prefix = QDir::cleanPath(QFile::decodeName(argv[1]));
    const QString root = QDir::cleanPath(prefix + u'/' + QFile::decodeName(argv[2]));
    InstallCopy::iconWriter() = [](const QString& hicolor) {
        return AppIcon::writeThemeIcons(hicolor, QString::fromLatin1(Identity::bundleId));
    };
    QStringList written;
    const bool ok = InstallCopy::integrate({.executable = root + QStringLiteral("/ombry"),
                                            .dataHome = prefix + QStringLiteral("/share"),
                                            .binDir = prefix + QStringLiteral("/bin"),
                                            .runningExe = QString()},
                                           &written);
    for (const QString& path : written)
        std::printf("%s\n", QFile::encodeName(path).constData());
    return ok ? 0 : 1;
}
