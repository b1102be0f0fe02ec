#pragma once

#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>

#include <memory>

// The one application a bench that paints needs: offscreen, with HOME and the
// XDG folders in a temporary folder of its own, so no bench reads the user's
// files. Made on the first call; later calls do nothing.
inline void offscreenApplication(const char* benchName)
{
    static QTemporaryDir root;
    static std::unique_ptr<QApplication> app = [benchName] {
        const QByteArray base = root.path().toUtf8();
        for (const char* name :
             {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            qputenv(name, base + '/' + name);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static QByteArray name(benchName);
        static char* argv[] = {name.data(), nullptr};
        return std::make_unique<QApplication>(argc, argv);
    }();
}
