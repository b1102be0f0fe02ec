// Reads a slip and merges two PDFs with the modules of an installed copy: the
// loader reads them from its folder only, each required to match its hash in
// bundle.json. Exits 0 when both went through an installed module, 77 while a
// library is still linked into the core (its module does not exist yet), 1 on
// a failure.
#include "Tovo/sales/SlipRules.h"
#include "base/BundleInfo.h"
#include "platform/ModuleLoader.h"
#include "platform/SlipReader.h"
#include "platform/TextRecognition.h"
#include "shelf/ShelfWork.h"
#include "support/Until.h"
#include "update/SigningFacts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>

namespace {

enum class Outcome { passed, skipped, failed };

void say(const QString& line)
{
    std::printf("installed-modules: %s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

Outcome fail(const QString& why)
{
    say(QStringLiteral("FAIL ") + why);
    return Outcome::failed;
}

// The files this process has mapped.
QSet<QString> mappedFiles()
{
    QSet<QString> files;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf('/');
        if (at >= 0)
            files.insert(QFile::decodeName(line.mid(at)));
    }
    return files;
}

bool libraryMapped(const char* stem)
{
    const QString name = u'/' + QLatin1String(stem) + QStringLiteral(".so");
    for (const QString& file : mappedFiles()) {
        if (file.contains(name))
            return true;
    }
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

// After a part: its library came in with a module of the installed folder.
Outcome throughModule(const QString& folder, const char* library)
{
    QStringList stray;
    const QStringList modules = modulesFrom(folder, &stray);
    if (!stray.isEmpty())
        return fail(QStringLiteral("modules mapped from elsewhere: ") + stray.join(u' '));
    if (!libraryMapped(library) || modules.isEmpty())
        return fail(QLatin1String(library) + QStringLiteral(" did not come with a module of ") +
                    folder);
    say(QStringLiteral("%1 is mapped, with the modules %2")
            .arg(QLatin1String(library), modules.join(u' ')));
    return Outcome::passed;
}

// `linked`: the library was mapped before any module was.
Outcome readSlip(const QString& folder, const QTemporaryDir& work, bool linked)
{
    if (linked)
        return say(QStringLiteral("SKIP the slip: text recognition is still linked into the core")),
               Outcome::skipped;
    QImage picture(1040, 400, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(36);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QStringList lines = {QStringLiteral("Amount: USD 12,500.00"),
                                   QStringLiteral("Value date: 13/04/2026"),
                                   QStringLiteral("Ref: FT26281ABC12")};
        for (int i = 0; i < lines.size(); ++i)
            painter.drawText(QPointF(48, 96 + i * 88), lines[i]);
    }
    const QString path = work.filePath(QStringLiteral("slip.png"));
    if (!picture.save(path))
        return fail(QStringLiteral("the slip could not be drawn"));
    QFuture<QStringList> future = SlipReader::lines(path);
    if (!until([&] { return future.isFinished(); }, 120000))
        return fail(QStringLiteral("the slip was not read within two minutes"));
    const QStringList lines = future.result();
    const SlipRead slip = SlipRules::read(lines);
    if (slip.amount != Decimal::parse("12500") || slip.currency != QStringLiteral("USD") ||
        slip.reference != QStringLiteral("FT26281ABC12"))
        return fail(QStringLiteral("the slip read as: ") + lines.join(QStringLiteral(" | ")));
    return throughModule(folder, "libtesseract");
}

bool writePdf(const QString& path, const QString& word)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(300, 120), QPageSize::Point));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    if (!painter.isActive())
        return false;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(24);
    painter.setFont(font);
    painter.drawText(QPointF(24, 60), word);
    return painter.end();
}

Outcome mergePdfs(const QString& folder, const QTemporaryDir& work, bool linked)
{
    if (linked)
        return say(QStringLiteral("SKIP the merge: the PDF library is still linked into the core")),
               Outcome::skipped;
    const QString first = work.filePath(QStringLiteral("first.pdf"));
    const QString second = work.filePath(QStringLiteral("second.pdf"));
    if (!writePdf(first, QStringLiteral("alpha")) || !writePdf(second, QStringLiteral("bravo")))
        return fail(QStringLiteral("the PDFs could not be written"));
    const ShelfOutcome merged = ShelfWork::mergePDFs({first, second});
    if (const auto* error = std::get_if<ShelfError>(&merged))
        return fail(QStringLiteral("the merge failed: ") + error->description());
    const std::optional<QString> text = TextRecognition::pdfText(std::get<QString>(merged));
    if (!text || !text->contains(QStringLiteral("alpha")) ||
        text->indexOf(QStringLiteral("alpha")) > text->indexOf(QStringLiteral("bravo")))
        return fail(QStringLiteral("the merged PDF reads: ") + text.value_or(QStringLiteral("—")));
    return throughModule(folder, "libqpdf");
}

// The install carried every module of the build, and bundle.json vouches for
// each file beside it.
Outcome installed(const QString& folder)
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
    return Outcome::passed;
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
    // before any module: what the core still links itself
    const bool recognitionLinked = libraryMapped("libtesseract");
    const bool pdfLinked = libraryMapped("libqpdf");
    // the loader as an install root has it: its hashes required
    ModuleLoader::setFolderForTest(folder, true);
    const Outcome parts[] = {installed(folder), readSlip(folder, work, recognitionLinked),
                             mergePdfs(folder, work, pdfLinked)};
    bool skipped = false;
    for (const Outcome outcome : parts) {
        if (outcome == Outcome::failed)
            return 1;
        skipped = skipped || outcome == Outcome::skipped;
    }
    return skipped ? 77 : 0;
}
