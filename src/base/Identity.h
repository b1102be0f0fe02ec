#pragma once

// The bundle identifier names the settings domain, the data folders, the
// keyring items' prefix and the session-bus name.
namespace Identity {
inline constexpr char bundleId[] = "com.pendrel.tamrish";
inline constexpr char earlierBundleId[] = "com.pendrel.brisel";
inline constexpr char appName[] = "ombry";
} // namespace Identity
