#include "Tovo/assist/TovoPost.h"

#include "Tovo/connection/KeshClient.h"
#include "Tovo/connection/KeshRoutes.h"
#include "Tovo/connection/TovoAnswer.h"
#include "Tovo/connection/TovoHub.h"

#include <QPointer>
#include <QPromise>
#include <QThread>

#include <memory>

namespace TovoPost {

namespace {

Out mapped(TovoHub& hub, const SendResult& sent)
{
    if (const auto* why = std::get_if<TovoWhy>(&sent))
        return Failed{why->sentence()};
    const HTTPResponse& response = std::get<HTTPResponse>(sent);
    // every path counts as the notch interface's, the apply route included
    const TovoAnswer answer = TovoAnswer::classify(response, true);
    if (const Json* object = answer.object())
        return Object{*object, response.status};
    const TovoFail& fail = *answer.fail();
    switch (fail.kind) {
    case TovoFail::Kind::signedOut:
        // the server's own text of the 401 is not shown
        hub.dropSession();
        return Failed{hub.status().sentence()};
    case TovoFail::Kind::refused:
        return Failed{fail.text};
    case TovoFail::Kind::olderServer:
        return Failed{kOlderServer};
    case TovoFail::Kind::stepUp:
        return StepUp{};
    case TovoFail::Kind::unreachable:
        return Failed{fail.why.sentence()};
    }
    return Failed{fail.text};
}

QFuture<Out> post(TovoHub& hub, const QString& path, const Json& body, double timeout)
{
    if (!hub.session())
        return QtFuture::makeReadyFuture(Out(Failed{kSignedOut}));
    QByteArray bytes;
    try {
        // text that is not UTF-8 cannot be written as JSON
        bytes = QByteArray::fromStdString(body.dump(-1, ' ', false, Json::error_handler_t::strict));
    } catch (const Json::exception&) {
        return QtFuture::makeReadyFuture(Out(Failed{kUnbuildable}));
    }
    const QString token = hub.session()->token;
    return hub.client()
        .callRaw(QStringLiteral("POST"), path, token, bytes, timeout)
        .then(&hub, [hub = QPointer<TovoHub>(&hub)](const SendResult& sent) {
            return hub ? mapped(*hub, sent) : Out(Failed{kSignedOut});
        });
}

} // namespace

QFuture<Out> json(const QString& path, const Json& body, double timeout)
{
    return json(TovoHub::shared(), path, body, timeout);
}

QFuture<Out> json(TovoHub& hub, const QString& path, const Json& body, double timeout)
{
    if (QThread::currentThread() == hub.thread())
        return post(hub, path, body, timeout);
    // the session and the client live on the hub's thread
    auto promise = std::make_shared<QPromise<Out>>();
    promise->start();
    QFuture<Out> future = promise->future();
    QMetaObject::invokeMethod(
        &hub,
        [promise, hub = &hub, path, body, timeout] {
            post(*hub, path, body, timeout).then([promise](const Out& out) {
                promise->addResult(out);
                promise->finish();
            });
        },
        Qt::QueuedConnection);
    return future;
}

QFuture<std::optional<QString>> stepUp(const QString& code)
{
    return stepUp(TovoHub::shared(), code);
}

QFuture<std::optional<QString>> stepUp(TovoHub& hub, const QString& code)
{
    const QString digits = TovoHub::digitsOf(code);
    if (digits.size() != 6)
        return QtFuture::makeReadyFuture(std::optional<QString>(kSixDigits));
    return json(hub, QString::fromLatin1(KeshRoutes::stepUp), Json{{"code", digits.toStdString()}},
                KeshRoutes::markTimeout)
        .then(&hub, [](const Out& out) -> std::optional<QString> {
            if (std::holds_alternative<Object>(out))
                return std::nullopt;
            if (std::holds_alternative<StepUp>(out))
                return kWrongCode;
            return std::get<Failed>(out).text;
        });
}

QString written(const Out& out)
{
    if (const auto* object = std::get_if<Object>(&out))
        return QStringLiteral("object(%1, %2)")
            .arg(object->status)
            .arg(QString::fromStdString(object->object.dump()));
    if (const auto* failed = std::get_if<Failed>(&out))
        return QStringLiteral("failed(") + failed->text + QLatin1Char(')');
    return QStringLiteral("stepUp");
}

QString logged(const Out& out)
{
    if (const auto* object = std::get_if<Object>(&out))
        return QStringLiteral("object(%1)").arg(object->status);
    return written(out);
}

} // namespace TovoPost
