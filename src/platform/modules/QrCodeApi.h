#pragma once

#include <QByteArray>

// QR codes (libqrencode), behind the guest Wi-Fi code and the phone pairing.
struct QrCodeApi
{
    static constexpr int version = 1;

    // The code's modules, row by row, one byte each: 1 dark, 0 light.
    struct Code
    {
        int width = 0; // modules a side; 0 when no code could be made
        QByteArray dark;
    };

    // The QR code of `bytes` at error-correction level M.
    virtual Code encode(const QByteArray& bytes) = 0;

    virtual ~QrCodeApi() = default;
};
