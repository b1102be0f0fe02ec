#pragma once

#include "base/SelfTest.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

// The checks of the sales features that the extras group runs, each section
// at its own place in the group's order, on the group's clock.
namespace SalesChecks {

// How new web enquiries are announced and their times read; `iso` is the
// group's time-stamp writer.
void leads(const QDateTime& now, const std::function<QString(const QDateTime&)>& iso,
           const SelfTest::Reporter& report);
// How the stock is decoded, shown, veiled, copied, ordered and counted. When
// its fixture does not read, only the decoding check prints, as failed.
void stock(const SelfTest::Reporter& report);
// How construction sites are decoded, drawn, captioned and announced, with
// `today` the group's date.
void sites(const QDate& today, const SelfTest::Reporter& report);

// The sites checks' answer of the server: two projects, the second without
// phases. The loopback stub of the tests serves it too.
QString sitesJSON();

} // namespace SalesChecks
