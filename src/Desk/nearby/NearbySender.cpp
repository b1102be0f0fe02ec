#include "Desk/nearby/NearbySender.h"

#include "Desk/nearby/NearbyOnce.h"

#include <QFile>
#include <QTcpSocket>
#include <QTimer>

#include <future>
#include <memory>

namespace NearbySender {
namespace {

// One connection on the nearby thread, deleted when it ends.
class Job final : public QObject
{
public:
    Job(NearbyRules::Header header, std::optional<QString> file, NearbyEndpoint to,
        std::shared_ptr<NearbyOnce> once, NearbyNet::Limits limits)
        : QObject(NearbyNet::context())
        , m_header(std::move(header))
        , m_file(std::move(file))
        , m_to(std::move(to))
        , m_once(std::move(once))
        , m_limits(limits)
        , m_socket(new QTcpSocket(this))
    {}

    void start()
    {
        connect(m_socket, &QTcpSocket::connected, this, &Job::ready);
        connect(m_socket, &QTcpSocket::bytesWritten, this, &Job::written);
        connect(m_socket, &QTcpSocket::readyRead, this, &Job::answer);
        connect(m_socket, &QTcpSocket::errorOccurred, this, &Job::ended);
        connect(m_socket, &QTcpSocket::disconnected, this, &Job::ended);
        QTimer::singleShot(int(m_limits.connect * 1000), this, [this] {
            if (!m_once->isReady())
                end(false);
        });
        m_socket->connectToHost(m_to.address, m_to.port);
    }

private:
    enum class Stage { connecting, frame, body, answer, over };

    void ready()
    {
        m_once->setReady();
        const std::optional<QByteArray> frame = NearbyRules::frame(m_header);
        if (!frame)
            return end(false);
        m_stage = Stage::frame;
        m_socket->write(*frame);
    }

    // The next piece goes only once everything before it has left.
    void written()
    {
        if (m_socket->bytesToWrite() > 0)
            return;
        if (m_stage == Stage::frame) {
            if (!m_file)
                return waitAnswer();
            m_body.setFileName(*m_file);
            if (!m_body.open(QIODevice::ReadOnly))
                return end(false);
            m_stage = Stage::body;
        }
        if (m_stage == Stage::body)
            pump();
    }

    void pump()
    {
        const QByteArray piece = m_body.read(chunk);
        if (piece.isEmpty() && m_body.error() != QFileDevice::NoError)
            return end(false);
        if (piece.isEmpty()) {
            m_body.close();
            return waitAnswer();
        }
        m_socket->write(piece);
        NearbyNet::Gauge::raise(NearbyNet::gauge().sender, m_socket->bytesToWrite());
    }

    void waitAnswer()
    {
        m_stage = Stage::answer;
        answer();
    }

    void answer()
    {
        // an answer counts only after the whole message has left
        if (m_stage != Stage::answer || m_socket->bytesAvailable() < 1)
            return;
        char byte = 0;
        m_socket->getChar(&byte);
        end(byte == NearbyRules::taken);
    }

    void ended()
    {
        // the answer may sit in the buffer when the peer closed right after it
        answer();
        end(false);
    }

    void end(bool result)
    {
        if (m_stage == Stage::over)
            return;
        m_stage = Stage::over;
        m_once->finish(result);
        m_body.close();
        m_socket->abort();
        deleteLater();
    }

    NearbyRules::Header m_header;
    std::optional<QString> m_file;
    NearbyEndpoint m_to;
    std::shared_ptr<NearbyOnce> m_once;
    NearbyNet::Limits m_limits;
    QTcpSocket* m_socket; // child
    QFile m_body;
    Stage m_stage = Stage::connecting;
};

} // namespace

void send(const NearbyRules::Header& header, const std::optional<QString>& file,
          const NearbyEndpoint& to, std::function<void(bool)> done, const NearbyNet::Limits& limits)
{
    auto once = std::make_shared<NearbyOnce>(std::move(done));
    NearbyNet::post([=] { (new Job(header, file, to, once, limits))->start(); });
}

bool sendAndWait(const NearbyRules::Header& header, const std::optional<QString>& file,
                 const NearbyEndpoint& to, const NearbyNet::Limits& limits)
{
    auto answered = std::make_shared<std::promise<bool>>();
    std::future<bool> result = answered->get_future();
    send(
        header, file, to, [answered](bool taken) { answered->set_value(taken); }, limits);
    return result.get();
}

} // namespace NearbySender
