#pragma once

#include <QString>

// The live moment of a call or a running timer, stored as its raw string.
enum class ShortMoment { call, timer };

QString toRaw(ShortMoment m);
// An unknown raw value gives call, the first case.
ShortMoment shortMomentFromRaw(const QString& raw);
