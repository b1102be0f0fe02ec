#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

// The text recogniser's face in libombry_ocr.so: tesseract's LSTM engine over
// one picture. The core keeps the language tags and the sentences shown.
struct TextRecognitionApi
{
    static constexpr int version = 1;

    enum class Failure { none, start, recognize };
    struct Reading
    {
        std::vector<QString> lines; // trimmed, none empty, in reading order
        Failure failure = Failure::none;
    };

    // `languages` as tesseract codes joined by '+' ("eng+fra"); `data` the
    // tessdata folder, encoded for the file system. Without dictionaries no
    // word list corrects what is read.
    virtual Reading recognize(const QImage& image, const QByteArray& data,
                              const QByteArray& languages, bool dictionaries) const = 0;

    virtual ~TextRecognitionApi() = default;
};
