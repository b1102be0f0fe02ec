#include "platform/modules/ModuleEntry.h"
#include "platform/modules/QrCodeApi.h"

#include <qrencode.h>

#include <memory>

namespace {

struct QrCode final : QrCodeApi
{
    Code encode(const QByteArray& bytes) override
    {
        const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
            QRcode_encodeData(int(bytes.size()),
                              reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                              QR_ECLEVEL_M),
            QRcode_free);
        if (!code || code->width <= 0)
            return {};
        Code out{.width = code->width, .dark = QByteArray(code->width * code->width, 0)};
        // the low bit of each byte is the module's colour
        for (qsizetype i = 0; i < out.dark.size(); ++i)
            out.dark[i] = char(code->data[i] & 1);
        return out;
    }
};

QrCode instance;

} // namespace

OMBRY_MODULE_ENTRY(qrencode, QrCodeApi, instance)
