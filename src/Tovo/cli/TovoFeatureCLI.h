#pragma once

#include <QFuture>
#include <QString>

#include <functional>

class TovoLive;

// The command line's feature verbs: pulse, replies, lens, handled and shots.
// They drive the application's own shared hub, live feed and lens, and print
// what those hold and what the client sent, plain and veiled.
namespace TovoFeatureCLI {

enum class Outcome {
    done,    // the verb ran; server failures show in its lines
    failed,  // the verb ran and failed (pictures not written)
    unknown, // no feature verb has this word
};

// The pictures of `shots` into a folder; true when every one was written.
// The notch's views sit above this layer, so the run modes fill it in.
using Shots = std::function<bool(const QString& folder, TovoLive& live)>;
Shots& shots();

// Runs one word on the GUI thread. Every word, known or not, first restores
// the shared hub's kept session. Reads TOVO_WAIT_NEW, TOVO_LENS_TEXT,
// TOVO_REPLY_ID and TOVO_SHOT_DIR from the environment.
QFuture<Outcome> run(const QString& command);

// The pulse as the notch shows it: the server's figures, then the ears and
// rows, plain and then veiled.
void printPulse(const TovoLive& live);

} // namespace TovoFeatureCLI
