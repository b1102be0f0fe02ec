// The first load of each module (mapping it, its libraries and its static
// constructors, then its entry), as the first use of its feature pays it once.
// Each load runs in a fresh child of a process that has Qt mapped, as the
// running notch has. Prints the median and the longest of the runs.
#include "base/BundleInfo.h"
#include "platform/modules/AacEncoderApi.h"
#include "platform/modules/CoverReaderApi.h"
#include "platform/modules/CryptoApi.h"
#include "platform/modules/HeifApi.h"
#include "platform/modules/KeychainApi.h"
#include "platform/modules/LanguageGuessApi.h"
#include "platform/modules/MediaApi.h"
#include "platform/modules/ModuleLoader.h"
#include "platform/modules/PdfApi.h"
#include "platform/modules/PdfToolsApi.h"
#include "platform/modules/QrCodeApi.h"
#include "platform/modules/SpeechApi.h"
#include "platform/modules/TextRecognitionApi.h"
#include "platform/modules/VoiceApi.h"
#include "platform/modules/ZipApi.h"

#include <QGuiApplication>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

struct Module
{
    const char* name;
    int version;
};

// The interface version each module is loaded at; the build names the modules.
const Module kVersions[] = {
    {"ocr", TextRecognitionApi::version},
    {"pdf", PdfApi::version},
    {"qpdf", PdfToolsApi::version},
    {"zip", ZipApi::version},
    {"heif", HeifApi::version},
    {"av", AacEncoderApi::version},
    {"taglib", CoverReaderApi::version},
    {"sphinx", SpeechApi::version},
    {"textcat", LanguageGuessApi::version},
    {"qrencode", QrCodeApi::version},
    {"multimedia", MediaApi::version},
    {"speech", VoiceApi::version},
    {"keychain", KeychainApi::version},
    {"crypto", CryptoApi::version},
};

const Module* versionOf(const QByteArray& name)
{
    const auto found =
        std::ranges::find_if(kVersions, [&](const Module& m) { return name == m.name; });
    return found == std::end(kVersions) ? nullptr : &*found;
}

// One load in a child; its time in ms, negative when it failed.
double loadOnce(const Module& module)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        const auto start = std::chrono::steady_clock::now();
        const ModuleLoader::Result result = ModuleLoader::load(module.name, module.version);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        const double out = result.api ? ms : -1;
        const bool written = write(pipeFds[1], &out, sizeof out) == sizeof out;
        _exit(written ? 0 : 1);
    }
    close(pipeFds[1]);
    double ms = -1;
    if (child < 0 || read(pipeFds[0], &ms, sizeof ms) != sizeof ms)
        ms = -1;
    close(pipeFds[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    std::printf("%-12s %10s %10s\n", "module", "median ms", "max ms");
    int failed = 0;
    for (const QString& shipped : BundleInfo::modules()) {
        const QByteArray name = shipped.toLatin1();
        const Module* found = versionOf(name);
        if (!found) {
            std::printf("%-12s %s\n", name.constData(), "has no version in the bench");
            ++failed;
            continue;
        }
        const Module& module = *found;
        std::vector<double> times;
        for (int i = 0; i < runs; ++i)
            times.push_back(loadOnce(module));
        std::sort(times.begin(), times.end());
        if (times.front() < 0) {
            std::printf("%-12s %s\n", module.name, "did not load");
            ++failed;
            continue;
        }
        std::printf("%-12s %10.2f %10.2f\n", module.name, times[times.size() / 2], times.back());
    }
    return failed == 0 ? 0 : 1;
}
