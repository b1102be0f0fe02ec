#pragma once

#include <QString>

// What rings the phone; its name is the push's tag and the log's word.
enum class PhoneEvent {
    pickedUp, // a voice replaced the hold music
    name,     // the user's name was heard in a call
    done,     // a watched window stopped changing
    timer,    // a desk timer ended
    test,     // the pairing's first push and the page's "Send a test"
};

namespace PhoneEvents {
QString name(PhoneEvent event);
} // namespace PhoneEvents
