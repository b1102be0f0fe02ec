#pragma once

#include <QString>

// The folders of the application, after the XDG base directories. The folder
// getters create their folder with mode 0700 on first use.
namespace Paths {
QString configHome();                          // $XDG_CONFIG_HOME or ~/.config
QString settingsFile(const QString& identity); // not created
QString dataDir();                             // $XDG_DATA_HOME/<bundle>/
QString cacheDir();                            // $XDG_CACHE_HOME/<bundle>/
QString logsDir();                             // $XDG_STATE_HOME/<bundle>/logs/
// "Ombry" in the XDG Downloads folder, where files from nearby computers
// land; not created. Empty when the user has no Downloads folder.
QString receivedDir();
// Creates the folder and its missing parents; the last one gets mode 0700.
bool ensureDir(const QString& path);
} // namespace Paths
