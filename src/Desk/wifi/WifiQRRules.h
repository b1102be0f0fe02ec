#pragma once

#include <QImage>
#include <QString>

// The guest Wi-Fi code: the "WIFI:" text that phone cameras join from, and a
// sharp QR image of any text (also the phone pairing's).
namespace WifiQRRules {

// "WIFI:T:<word>;S:<ssid>;P:<password>;;", or the open form without P when
// there is no password or the word is "nopass". The SSID and password have
// \ ; , : and " escaped with a backslash.
QString payload(const QString& ssid, const QString& password, const QString& security);

// The QR code of the text's UTF-8 bytes at level M with a one-module margin,
// each module a square of whole pixels: the largest factor that keeps it
// within `size`, at least 1. A null image when no code can be made.
QImage image(const QString& text, double size);

// Whether the typed network goes first: only when asked and the name, with
// blanks and tabs trimmed, is not empty.
bool typedFirst(bool asked, const QString& typed);

} // namespace WifiQRRules
