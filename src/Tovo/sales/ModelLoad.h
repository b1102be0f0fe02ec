#pragma once

#include "Tovo/connection/KeshClient.h"
#include "Tovo/connection/KeshRoutes.h"
#include "Tovo/connection/TovoHub.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// One load of a feature model that reads on demand (the stock, the sites):
// the last good record stays on every failure, and one note sentence says
// why nothing came.
namespace ModelLoad {

// Why no request may go out: the hub's status sentence while not signed in
// with a session, "Server not updated yet" while the server lacks `feature`;
// none when the load may go ahead.
std::optional<QString> refusal(const TovoHub& hub, const QString& feature);

// Where a load puts its outcome; each setter returns early on an equal value.
template <class T> struct Sink
{
    std::function<void(const T&)> record;
    std::function<void(const std::optional<QString>&)> note;
    std::function<void(bool)> loading;
};

// Refused: the note only. Else loading from the send until the outcome is
// applied: a decoded answer replaces the record and clears the note (its
// ETag is not kept), a 304 changes nothing, a failure sets its sentence.
template <class T>
QFuture<void> run(TovoHub& hub, const QString& feature, const QString& path, QObject* context,
                  const Sink<T>& sink)
{
    if (const std::optional<QString> note = refusal(hub, feature)) {
        sink.note(note);
        return QtFuture::makeReadyFuture();
    }
    sink.loading(true);
    return hub.client()
        .fetch<T>(path, hub.session()->token, std::nullopt, KeshRoutes::readTimeout)
        .then(context, [sink](const TovoFetch<T>& got) {
            if (const auto* fresh = std::get_if<TovoFetched<T>>(&got)) {
                sink.record(fresh->record);
                sink.note(std::nullopt);
            } else if (const auto* fail = std::get_if<TovoFail>(&got)) {
                sink.note(fail->sentence());
            }
            sink.loading(false);
        });
}

} // namespace ModelLoad
