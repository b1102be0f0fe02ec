#pragma once

#include <QString>
#include <QStringList>

#include <variant>

// Why a shelf file action made no file.
struct ShelfError
{
    enum class Kind {
        read,        // a PDF cannot be opened
        corrupt,     // an image cannot be opened or scaled
        write,       // the output cannot be written
        notSmaller,  // the smaller PDF is not smaller
        system,      // a file-system call failed with `code` (errno)
        unavailable, // the library for the action is missing
    };
    Kind kind = Kind::write;
    int code = 0;

    // What the result pill says after "Failed: ".
    QString description() const;
    bool operator==(const ShelfError&) const = default;
};

// The new file's path, or why there is none.
using ShelfOutcome = std::variant<QString, ShelfError>;

// The blocking work of the file actions: each writes under a temporary name in
// today's output folder and moves the file to its free name only once it is
// whole, so an output never replaces a file, and a failure leaves nothing.
namespace ShelfWork {
// One item: "<stem>.zip" with the item on top; several: "<n> files.zip" with
// copies in a folder "<n> files".
ShelfOutcome compress(const QStringList& paths);
ShelfOutcome compressPDF(const QString& path);
ShelfOutcome mergePDFs(const QStringList& paths);
ShelfOutcome whatsappImage(const QString& path);
} // namespace ShelfWork
