#pragma once

#include "platform/modules/Keychain.h"

#include <memory>

// The desktop keyring's backend, a module: libsecret and the GLib stack it
// brings are mapped on the first keyring call, never at start.
struct KeychainApi
{
    static constexpr int version = 1;
    virtual ~KeychainApi() = default;
    // A connection of its own to the desktop Secret Service, reached on its first call.
    virtual std::unique_ptr<Keychain> create() = 0;
};
