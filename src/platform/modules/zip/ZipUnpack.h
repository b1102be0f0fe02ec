#pragma once

#include <QString>

// Unpacking an archive into a fresh folder without ever writing through a
// link or outside it.
namespace ZipModule {
int unpack(int archiveFd, const QString& into, const QString& top);
} // namespace ZipModule
