#pragma once

#include <QString>

#include <optional>

class TextRecognition;

// Reads the text of one shelf file: a PDF's text layer, or what the text
// recognition finds in an image. Blocking.
namespace ShelfText {

struct Reading
{
    std::optional<QString> text; // the text found
    std::optional<QString> note; // a remark for the user
    bool operator==(const Reading&) const = default;
};

Reading read(const QString& path, const TextRecognition& engine);

} // namespace ShelfText
