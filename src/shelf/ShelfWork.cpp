#include "shelf/ShelfWork.h"

#include "platform/files/FileOps.h"
#include "platform/modules/ModuleLoader.h"
#include "platform/modules/PdfToolsApi.h"
#include "shelf/ShelfImage.h"
#include "shelf/ShelfOut.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kLongestSide = 1600; // px of the messenger-size photo
constexpr int kJpegQuality = 80;

ShelfError systemError(int code)
{
    return {ShelfError::Kind::system, code};
}

fs::path native(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

// A file of our own in the output folder, removed unless moved away.
class Partial
{
public:
    explicit Partial(const QString& folder)
    {
        QByteArray pattern = QFile::encodeName(folder) + "/.partial-XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            m_error = errno;
            return;
        }
        ::close(fd);
        m_path = QFile::decodeName(pattern);
    }
    ~Partial()
    {
        if (!m_path.isEmpty())
            ::unlink(QFile::encodeName(m_path).constData());
    }
    Q_DISABLE_COPY(Partial)

    const QString& path() const { return m_path; }
    int error() const { return m_error; }
    void release() { m_path.clear(); }

private:
    QString m_path;
    int m_error = 0;
};

// A staging folder "tamrish-XXXXXX" in the temporary folder, removed with
// everything in it on every way out.
class Staging
{
public:
    Staging()
        : m_path(FileOps::makeTempDir(QStringLiteral("tamrish-")))
    {}
    ~Staging()
    {
        if (m_path.isEmpty())
            return;
        std::error_code ec;
        fs::remove_all(native(m_path), ec);
    }
    Q_DISABLE_COPY(Staging)

    const QString& path() const { return m_path; }

private:
    QString m_path;
};

using Writer = std::function<std::optional<ShelfError>(const QString& partial)>;

// Today's folder, a partial file written by `write`, then the partial moved to
// the first free form of `name`.
ShelfOutcome make(const QString& name, const Writer& write)
{
    const ShelfOut::Folder folder = ShelfOut::folder(QDateTime::currentDateTime());
    if (folder.error)
        return systemError(folder.error);
    Partial partial(folder.path);
    if (partial.error())
        return systemError(partial.error());
    if (std::optional<ShelfError> error = write(partial.path()))
        return *error;
    const FileOps::Placed placed = FileOps::placeNoReplace(
        partial.path(), [&](int n) { return ShelfOut::candidate(name, folder.path, n); });
    if (placed.error)
        return systemError(placed.error);
    partial.release();
    return placed.path;
}

std::optional<ShelfError> zipInto(const QString& item, const QString& output)
{
    const int error = FileOps::zip(item, output);
    if (error == 0)
        return std::nullopt;
    if (error == ENOPKG)
        return ShelfError{ShelfError::Kind::unavailable};
    // a missing or unreadable item is the system's error; the archive's own is a write error
    return error == EIO ? ShelfError{ShelfError::Kind::write} : systemError(error);
}

// The PDF library's module, loaded on the first PDF action.
PdfToolsApi* pdfTools()
{
    return loadModule<PdfToolsApi>("qpdf");
}

qint64 sizeOf(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : -1;
}

} // namespace

QString ShelfError::description() const
{
    switch (kind) {
    case Kind::read:
        return QStringLiteral("The file could not be read.");
    case Kind::corrupt:
        return QStringLiteral("The file is not an image that can be read.");
    case Kind::write:
        return QStringLiteral("The file could not be written.");
    case Kind::notSmaller:
        return QStringLiteral("already as small as it gets");
    case Kind::system:
        return QString::fromStdString(std::generic_category().message(code)) + u'.';
    case Kind::unavailable:
        return QStringLiteral("This action is not available: its module is missing.");
    }
    return {};
}

namespace ShelfWork {

ShelfOutcome compress(const QStringList& paths)
{
    if (paths.size() == 1) {
        const QString item = QDir::cleanPath(paths.first());
        const QString name = ShelfOut::stem(QFileInfo(item).fileName()) + QStringLiteral(".zip");
        return make(name, [&](const QString& partial) { return zipInto(item, partial); });
    }
    const ShelfOut::Folder today = ShelfOut::folder(QDateTime::currentDateTime());
    if (today.error)
        return systemError(today.error);
    const Staging staging;
    if (staging.path().isEmpty())
        return systemError(errno);
    const QString files = QString::number(paths.size()) + QStringLiteral(" files");
    const QString inner = staging.path() + u'/' + files;
    std::error_code ec;
    fs::create_directory(native(inner), ec);
    if (ec)
        return systemError(ec.value());
    for (const QString& path : paths) {
        const QString target = ShelfOut::free(QFileInfo(QDir::cleanPath(path)).fileName(), inner);
        // links stay links, so nothing from outside an item reaches the archive
        fs::copy(native(path), native(target),
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
        if (ec)
            return systemError(ec.value());
    }
    return make(files + QStringLiteral(".zip"),
                [&](const QString& partial) { return zipInto(inner, partial); });
}

ShelfOutcome compressPDF(const QString& path)
{
    PdfToolsApi* tools = pdfTools();
    if (!tools)
        return ShelfError{ShelfError::Kind::unavailable};
    if (!tools->opens(path))
        return ShelfError{ShelfError::Kind::read};
    const QString name =
        ShelfOut::stem(QFileInfo(path).fileName()) + QStringLiteral(" (smaller).pdf");
    return make(name, [&](const QString& partial) -> std::optional<ShelfError> {
        if (!tools->compress(path, partial))
            return ShelfError{ShelfError::Kind::write};
        const qint64 source = std::max<qint64>(sizeOf(path), 0);
        const qint64 output = sizeOf(partial);
        if (output >= 0 && source >= 1 && output >= source)
            return ShelfError{ShelfError::Kind::notSmaller};
        return std::nullopt;
    });
}

ShelfOutcome mergePDFs(const QStringList& paths)
{
    PdfToolsApi* tools = pdfTools();
    if (!tools)
        return ShelfError{ShelfError::Kind::unavailable};
    const auto merge = tools->merger(std::vector<QString>(paths.begin(), paths.end()));
    if (!merge)
        return ShelfError{ShelfError::Kind::read};
    return make(QStringLiteral("Merged.pdf"),
                [&](const QString& partial) -> std::optional<ShelfError> {
                    if (!merge(partial))
                        return ShelfError{ShelfError::Kind::write};
                    return std::nullopt;
                });
}

ShelfOutcome whatsappImage(const QString& path)
{
    const std::optional<QImage> image = ShelfImage::load(path);
    if (!image || image->isNull())
        return ShelfError{ShelfError::Kind::corrupt};
    QSize size = image->size();
    if (std::max(size.width(), size.height()) > kLongestSide)
        size.scale(kLongestSide, kLongestSide, Qt::KeepAspectRatio);
    // drawn into a fresh image: none of the source's text keys, colour
    // profile or other metadata comes along
    QImage fitted(size, QImage::Format_RGB32);
    fitted.fill(Qt::white);
    {
        QPainter painter(&fitted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), size), *image);
    }
    const QString name =
        ShelfOut::stem(QFileInfo(path).fileName()) + QStringLiteral(" (WhatsApp).jpg");
    return make(name, [&](const QString& partial) -> std::optional<ShelfError> {
        QImageWriter writer(partial, QByteArrayLiteral("jpeg"));
        writer.setQuality(kJpegQuality);
        if (!writer.write(fitted))
            return ShelfError{ShelfError::Kind::write};
        return std::nullopt;
    });
}

} // namespace ShelfWork
