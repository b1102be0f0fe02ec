#include "Tovo/connection/PeerCheck.h"

#include "Tovo/connection/TovoBase.h"
#include "base/Json.h"
#include "base/JsonParse.h"
#include "base/Log.h"
#include "base/Once.h"

#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QPromise>
#include <QTimer>

#include <memory>

namespace {

using Json = nlohmann::ordered_json;

const QString kUnreadable = QStringLiteral("tailscale whois gave an unreadable answer");
const QString kServerTag = QStringLiteral("tag:server");

// Text that is not JSON, or nests too deep, reads as a null value.
Json parse(const QByteArray& data)
{
    return JsonParse::parse(data).value_or(Json());
}

std::optional<QString> textAt(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

// A list of texts; anything else, or a list holding a non-text, reads as empty.
QStringList tagsOf(const Json& node)
{
    const auto found = node.find("Tags");
    if (found == node.end() || !found->is_array())
        return {};
    QStringList tags;
    for (const Json& tag : *found) {
        if (!tag.is_string())
            return {};
        tags.append(QString::fromStdString(tag.get<std::string>()));
    }
    return tags;
}

QString named(const QString& name, const QString& id)
{
    return name + QStringLiteral(" [") + id + QLatin1Char(']');
}

// What a first sign-in expects: "kesh.<tailnet>.ts.net"
QString expectedNodeText()
{
    return TovoBase::hostLabel() + QStringLiteral(".<tailnet>.ts.net");
}

std::optional<QString> executable(const QStringList& tools)
{
    for (const QString& path : tools) {
        const QFileInfo info(path);
        if (info.isFile() && info.isExecutable())
            return path;
    }
    return std::nullopt;
}

} // namespace

QByteArray TovoPeer::toJson() const
{
    const Json object = {{"stableID", stableID.toStdString()}, {"name", name.toStdString()}};
    return QByteArray::fromStdString(object.dump());
}

std::optional<TovoPeer> TovoPeer::fromJson(const QByteArray& data)
{
    const Json object = parse(data);
    if (!object.is_object())
        return std::nullopt;
    const auto id = textAt(object, "stableID");
    const auto name = textAt(object, "name");
    if (!id || !name)
        return std::nullopt;
    return TovoPeer{*id, *name};
}

namespace PeerCheck {

QString written(const Verdict& verdict)
{
    if (const auto* ok = std::get_if<Ok>(&verdict))
        return QStringLiteral("ok(") + named(ok->peer.name, ok->peer.stableID) +
               QStringLiteral(", first ") +
               (ok->first ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char(')');
    if (const auto* mismatch = std::get_if<Mismatch>(&verdict))
        return QStringLiteral("mismatch(expected ") + mismatch->expected +
               QStringLiteral(", found ") + mismatch->found + QLatin1Char(')');
    return QStringLiteral("unavailable(") + std::get<Unavailable>(verdict).text + QLatin1Char(')');
}

QStringList toolPaths()
{
    return {QStringLiteral("/usr/bin/tailscale"), QStringLiteral("/usr/sbin/tailscale"),
            QStringLiteral("/usr/local/bin/tailscale")};
}

QFuture<std::optional<QByteArray>> run(const QString& host, const QStringList& tools, double limit)
{
    using Answer = std::optional<QByteArray>;
    // "--" ends the tool's options; a host that looks like one is refused as well
    if (host.startsWith(QLatin1Char('-'))) {
        Log::warn(QStringLiteral("[tovo] the server address \"%1\" begins with \"-\" — not "
                                 "passed to tailscale whois, the peer is not looked up")
                      .arg(host));
        return QtFuture::makeReadyFuture(Answer());
    }
    const auto tool = executable(tools);
    if (!tool)
        return QtFuture::makeReadyFuture(Answer());

    const auto promise = std::make_shared<QPromise<Answer>>();
    promise->start();
    QFuture<Answer> future = promise->future();
    const auto once = std::make_shared<Once<Answer>>([promise](Answer answer) {
        promise->addResult(std::move(answer));
        promise->finish();
    });

    auto* process = new QProcess();
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, once](int code, QProcess::ExitStatus status) {
                         const QByteArray out = process->readAllStandardOutput();
                         once->resume(status == QProcess::NormalExit && code == 0 ? Answer(out)
                                                                                  : Answer());
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, once](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         once->resume(Answer());
                         process->deleteLater();
                     });
    QTimer::singleShot(static_cast<int>(limit * 1000), process, [process, once] {
        if (!once->resume(Answer()))
            return;
        // the finished handler may still run; it finds the answer already given
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(1000);
        }
        process->deleteLater();
    });
    process->start(*tool,
                   {QStringLiteral("whois"), QStringLiteral("--json"), QStringLiteral("--"), host});
    return future;
}

Verdict evaluate(const QByteArray& data, const std::optional<TovoPeer>& expected)
{
    const Json top = parse(data);
    if (!top.is_object())
        return Unavailable{kUnreadable};
    const auto node = top.find("Node");
    if (node == top.end() || !node->is_object())
        return Unavailable{kUnreadable};
    const auto id = textAt(*node, "StableID");
    const auto name = textAt(*node, "Name");
    if (!id || !name)
        return Unavailable{kUnreadable};

    const QString found = named(*name, *id);
    const QStringList tags = tagsOf(*node);
    if (!tags.contains(kServerTag)) {
        const QString want = expected ? named(expected->name, expected->stableID)
                                      : QStringLiteral("a node tagged tag:server");
        return Mismatch{want, found + QStringLiteral(" (tags: ") + tags.join(QLatin1Char(',')) +
                                  QLatin1Char(')')};
    }
    if (expected) {
        if (*id == expected->stableID && *name == expected->name)
            return Ok{TovoPeer{*id, *name}, false};
        return Mismatch{named(expected->name, expected->stableID), found};
    }
    if (name->startsWith(TovoBase::hostLabel() + QLatin1Char('.')))
        return Ok{TovoPeer{*id, *name}, true};
    return Mismatch{expectedNodeText(), found};
}

} // namespace PeerCheck
