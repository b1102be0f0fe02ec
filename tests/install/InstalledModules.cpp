// Reads a slip and merges two PDFs with the modules of an installed copy: the
// loader reads them from its folder only, each required to match its hash in
// bundle.json. Exits 0 when both went through an installed module, 1 on a
// failure.
#include "Tovo/sales/SlipRules.h"
#include "base/BundleInfo.h"
#include "platform/modules/ModuleLoader.h"
#include "platform/modules/SlipReader.h"
#include "platform/modules/TextRecognition.h"
#include "shelf/ShelfWork.h"
#include "support/ModuleProbe.h"
#include "support/Papers.h"
#include "support/Until.h"
#include "update/SigningFacts.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

void say(const QString& line)
{
    std::printf("installed-modules: %s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

bool fail(const QString& why)
{
    say(QStringLiteral("FAIL ") + why);
    return false;
}

// The modules mapped from `folder`; `stray` gets the shipped ones mapped
// from anywhere else.
QStringList modulesFrom(const QString& folder, QStringList* stray = nullptr)
{
    QSet<QString> shipped;
    for (const QString& module : BundleInfo::modules())
        shipped.insert(ModuleLoader::fileName(module.toLatin1().constData()));
    QStringList from;
    for (const QString& file : mappedFiles()) {
        const QFileInfo info(file);
        if (info.absolutePath() == folder && ModuleLoader::isFileName(info.fileName()))
            from.append(info.fileName());
        else if (stray && shipped.contains(info.fileName()))
            stray->append(file);
    }
    from.sort();
    return from;
}

// After a part: `library` came in with the module `module` of the installed
// folder.
bool throughModule(const QString& folder, const char* library, const char* module)
{
    QStringList stray;
    const QStringList modules = modulesFrom(folder, &stray);
    if (!stray.isEmpty())
        return fail(QStringLiteral("modules mapped from elsewhere: ") + stray.join(u' '));
    const QString file = ModuleLoader::fileName(module);
    if (!modules.contains(file))
        return fail(file + QStringLiteral(" was not loaded from ") + folder);
    if (!fileMapped(QLatin1String(library) + QStringLiteral(".so")))
        return fail(QLatin1String(library) + QStringLiteral(" did not come with ") + file);
    say(QStringLiteral("%1 is mapped, with the modules %2")
            .arg(QLatin1String(library), modules.join(u' ')));
    return true;
}

bool readSlip(const QString& folder, const QTemporaryDir& work)
{
    const QString path = work.filePath(QStringLiteral("slip.png"));
    if (!Papers::slipPicture().save(path))
        return fail(QStringLiteral("the slip could not be drawn"));
    QFuture<QStringList> future = SlipReader::lines(path);
    if (!until([&] { return future.isFinished(); }, 120000))
        return fail(QStringLiteral("the slip was not read within two minutes"));
    const QStringList lines = future.result();
    const SlipRead slip = SlipRules::read(lines);
    if (slip.amount != Decimal::parse("12500") || slip.currency != QStringLiteral("USD") ||
        slip.reference != QStringLiteral("FT26281ABC12"))
        return fail(QStringLiteral("the slip read as: ") + lines.join(QStringLiteral(" | ")));
    return throughModule(folder, "libtesseract", "ocr");
}

bool mergePdfs(const QString& folder, const QTemporaryDir& work)
{
    const QString first =
        Papers::textPDF(work.filePath(QStringLiteral("first.pdf")), {QStringLiteral("alpha")});
    const QString second =
        Papers::textPDF(work.filePath(QStringLiteral("second.pdf")), {QStringLiteral("bravo")});
    const ShelfOutcome merged = ShelfWork::mergePDFs({first, second});
    if (const auto* error = std::get_if<ShelfError>(&merged))
        return fail(QStringLiteral("the merge failed: ") + error->description());
    const std::optional<QString> text = TextRecognition::pdfText(std::get<QString>(merged));
    if (!text || !text->contains(QStringLiteral("alpha")) ||
        text->indexOf(QStringLiteral("alpha")) > text->indexOf(QStringLiteral("bravo")))
        return fail(QStringLiteral("the merged PDF reads: ") + text.value_or(QStringLiteral("—")));
    return throughModule(folder, "libqpdf", "qpdf");
}

// The install carried every module of the build, and bundle.json vouches for
// each file beside it.
bool installed(const QString& folder)
{
    for (const QString& module : BundleInfo::modules()) {
        const QString file = ModuleLoader::fileName(module.toLatin1().constData());
        if (!QFileInfo::exists(folder + u'/' + file))
            return fail(file + QStringLiteral(" was not installed"));
    }
    const SigningFacts facts =
        SigningFacts::read({.root = folder, .executable = folder + QStringLiteral("/ombry")});
    if (!facts.unmatched.isEmpty())
        return fail(QStringLiteral("bundle.json does not vouch for ") +
                    facts.unmatched.join(QStringLiteral(", ")));
    say(QStringLiteral("bundle.json lists ombry and %1 module(s)")
            .arg(BundleInfo::modules().size()));
    return true;
}

// Before any module is loaded, the core maps none of the libraries its
// modules carry: one mapped now was linked into the core again.
bool coreLinksNone()
{
    for (const char* library : {"libtesseract", "libpoppler-qt6", "libqpdf"}) {
        if (fileMapped(QLatin1String(library) + QStringLiteral(".so")))
            return fail(QLatin1String(library) +
                        QStringLiteral(" is mapped before any module was loaded: the core links "
                                       "it again"));
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: installed-modules INSTALLED-FOLDER\n");
        return 2;
    }
    const QString folder = QFileInfo(QFile::decodeName(argv[1])).canonicalFilePath();
    if (folder.isEmpty())
        return fail(QStringLiteral("no folder ") + QFile::decodeName(argv[1])), 1;
    QTemporaryDir work;
    if (!coreLinksNone())
        return 1;
    // the loader as an install root has it: its hashes required
    ModuleLoader::setFolderForTest(folder, true);
    const bool parts[] = {installed(folder), readSlip(folder, work), mergePdfs(folder, work)};
    return std::ranges::all_of(parts, std::identity()) ? 0 : 1;
}
