#include "platform/modules/ModuleEntry.h"
#include "platform/modules/TextRecognitionApi.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <memory>
#include <string>

namespace {

// Blocking; each call with an engine of its own, so any thread may call.
struct Ocr final : TextRecognitionApi
{
    Reading recognize(const QImage& image, const QByteArray& data, const QByteArray& languages,
                      bool dictionaries) const override
    {
        // the word lists load with the model: they can only be left out at start
        std::vector<std::string> names;
        std::vector<std::string> values;
        if (!dictionaries) {
            names = {"load_system_dawg", "load_freq_dawg"};
            values = {"0", "0"};
        }
        tesseract::TessBaseAPI api;
        if (api.Init(data.constData(), languages.constData(), tesseract::OEM_LSTM_ONLY, nullptr, 0,
                     &names, &values, false) != 0)
            return {.failure = Failure::start};
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        api.SetImage(rgb.constBits(), rgb.width(), rgb.height(), 3, int(rgb.bytesPerLine()));
        if (api.Recognize(nullptr) != 0)
            return {.failure = Failure::recognize};
        Reading reading;
        std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
        if (!it)
            return reading;
        do {
            std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
            if (!text)
                continue;
            const QString line = QString::fromUtf8(text.get()).trimmed();
            if (!line.isEmpty())
                reading.lines.push_back(line);
        } while (it->Next(tesseract::RIL_TEXTLINE));
        api.End();
        return reading;
    }
};

Ocr ocr;

} // namespace

OMBRY_MODULE_ENTRY(ocr, TextRecognitionApi, ocr)
