#include "platform/wayland/DataControlPasteboard.h"

#include "base/Fd.h"
#include "base/Log.h"
#include "platform/wayland/OfferRead.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/x11/Pasteboard.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace {

using Offer = Pasteboard::Offer;

// What our writes offer: the text under the names native and X programs ask
// for, the transient marker, and KDE's hint that keeps it out of histories.
const QString kTextTypes[] = {
    QStringLiteral("text/plain;charset=utf-8"),
    QStringLiteral("text/plain"),
    QStringLiteral("UTF8_STRING"),
    QStringLiteral("TEXT"),
};
// How long a reader of our text may take to read it, in s: a reader that
// stops reading does not keep the pipe for ever.
constexpr double kWriteTimeout = 10.0;

// write(2) without SIGPIPE: a reader that went away is an error of this
// write, not the end of the program.
ssize_t writeQuietly(int fd, const char* data, size_t size)
{
    sigset_t pipeSignal;
    sigset_t old;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
    sigset_t pending;
    sigpending(&pending);
    const bool pendingBefore = sigismember(&pending, SIGPIPE);
    const ssize_t n = ::write(fd, data, size);
    const int error = errno;
    if (n < 0 && error == EPIPE && !pendingBefore) {
        const timespec now{};
        sigtimedwait(&pipeSignal, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = error;
    return n;
}

// Writes our text into a pipe a reader handed over, as fast as the reader
// takes it, on the event loop; the pipe closes when all is written, on an
// error, at the deadline or with its parent.
class PipeWrite final : public QObject
{
public:
    PipeWrite(int fd, QByteArray data, QObject* parent)
        : QObject(parent)
        , m_pipe(std::make_unique<Fd>(fd))
        , m_data(std::move(data))
    {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        m_notifier = new QSocketNotifier(fd, QSocketNotifier::Write, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &PipeWrite::pour);
        QTimer::singleShot(int(kWriteTimeout * 1000), this, &PipeWrite::end);
        pour();
    }

private:
    void pour()
    {
        if (!m_pipe)
            return;
        while (m_done < m_data.size()) {
            const ssize_t n = writeQuietly(m_pipe->fd, m_data.constData() + m_done,
                                           size_t(m_data.size() - m_done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == EAGAIN)
                return;
            if (n < 0)
                break;
            m_done += n;
        }
        end();
    }

    void end()
    {
        if (!m_pipe)
            return;
        // the notifier may be the one emitting; the reader sees the end at once
        m_notifier->setEnabled(false);
        m_pipe.reset();
        deleteLater();
    }

    std::unique_ptr<Fd> m_pipe; // none once ended
    const QByteArray m_data;
    qsizetype m_done = 0;
    QSocketNotifier* m_notifier = nullptr; // a child
};

// One offer of the compositor's, alive while the clipboard holds it or a
// read still asks it for data.
struct OfferHandle
{
    OfferHandle(zwlr_data_control_offer_v1* proxy, WaylandConnection* connection)
        : proxy(proxy)
        , connection(connection)
    {}
    ~OfferHandle()
    {
        // at the program's end the connection may be gone, and its objects with it
        if (connection)
            zwlr_data_control_offer_v1_destroy(proxy);
    }
    OfferHandle(const OfferHandle&) = delete;
    OfferHandle& operator=(const OfferHandle&) = delete;

    zwlr_data_control_offer_v1* proxy;
    QPointer<WaylandConnection> connection;
    QStringList mimes; // as offered, each once
};

class DataControl final : public Pasteboard
{
public:
    DataControl(WaylandConnection& connection, zwlr_data_control_manager_v1* manager,
                zwlr_data_control_device_v1* device)
        : m_connection(&connection)
        , m_manager(manager)
        , m_device(device)
    {
        static const zwlr_data_control_device_v1_listener listener = {
            .data_offer = &DataControl::onDataOffer,
            .selection = &DataControl::onSelection,
            .finished = &DataControl::onFinished,
            .primary_selection = &DataControl::onPrimarySelection,
        };
        zwlr_data_control_device_v1_add_listener(m_device, &listener, this);
    }

    ~DataControl() override
    {
        m_announced.reset();
        m_current.reset();
        if (!m_connection)
            return;
        for (zwlr_data_control_source_v1* source : m_sources)
            zwlr_data_control_source_v1_destroy(source);
        if (m_device)
            zwlr_data_control_device_v1_destroy(m_device);
        zwlr_data_control_manager_v1_destroy(m_manager);
        m_connection->flush();
    }

    int changeCount() override { return m_count; }

    void read(QObject* context, std::function<void(const Offer&)> done) override
    {
        if (!context)
            return;
        if (!m_current) {
            done({});
            return;
        }
        const std::shared_ptr<OfferHandle> offer = m_current;
        const OfferRead::Receive receive = [offer](const QString& mime, int fd) {
            if (!offer->connection)
                return;
            zwlr_data_control_offer_v1_receive(offer->proxy, mime.toUtf8().constData(), fd);
            offer->connection->flush();
        };
        // a later copy is a new offer, even from the same program: each is asked
        OfferRead::read(offer->mimes, receive, context, [done = std::move(done)](const Offer& got) {
            if (got.outcome == Offer::Outcome::timedOut)
                Log::line("[clip]", QStringLiteral("the clipboard's owner did not answer within "
                                                   "%1 s: its copy is not read")
                                        .arg(readTimeout));
            done(got);
        });
    }

    void write(const QString& text) override
    {
        if (!m_device || !m_connection)
            return;
        zwlr_data_control_source_v1* source =
            zwlr_data_control_manager_v1_create_data_source(m_manager);
        static const zwlr_data_control_source_v1_listener listener = {
            .send = &DataControl::onSend,
            .cancelled = &DataControl::onCancelled,
        };
        zwlr_data_control_source_v1_add_listener(source, &listener, this);
        for (const QString& type : kTextTypes)
            zwlr_data_control_source_v1_offer(source, type.toUtf8().constData());
        zwlr_data_control_source_v1_offer(source, transientFormat.toUtf8().constData());
        zwlr_data_control_source_v1_offer(source, kdeHintFormat.toUtf8().constData());
        zwlr_data_control_device_v1_set_selection(m_device, source);
        m_connection->flush();
        m_sources.push_back(source);
        m_texts[source] = text.toUtf8();
        // counted now; the compositor's news of it is not counted again
        ++m_count;
        m_ownPending = true;
    }

private:
    static void onDataOffer(void* data, zwlr_data_control_device_v1*,
                            zwlr_data_control_offer_v1* proxy)
    {
        auto* self = static_cast<DataControl*>(data);
        static const zwlr_data_control_offer_v1_listener listener = {
            .offer = &DataControl::onOffer,
        };
        self->m_announced = std::make_shared<OfferHandle>(proxy, self->m_connection.data());
        zwlr_data_control_offer_v1_add_listener(proxy, &listener, self->m_announced.get());
    }

    static void onOffer(void* data, zwlr_data_control_offer_v1*, const char* mime)
    {
        auto* offer = static_cast<OfferHandle*>(data);
        const QString type = QString::fromUtf8(mime);
        if (!offer->mimes.contains(type))
            offer->mimes << type;
    }

    static void onSelection(void* data, zwlr_data_control_device_v1*,
                            zwlr_data_control_offer_v1* proxy)
    {
        auto* self = static_cast<DataControl*>(data);
        if (proxy && self->m_announced && self->m_announced->proxy == proxy)
            self->m_current = std::move(self->m_announced);
        else
            self->m_current.reset();
        self->m_announced.reset();
        const bool ours = self->m_ownPending && self->m_current &&
                          self->m_current->mimes.contains(transientFormat);
        self->m_ownPending = false;
        if (!ours)
            ++self->m_count;
    }

    // Bound at version 1, the compositor sends no primary selection; an
    // offer announced for one is let go.
    static void onPrimarySelection(void* data, zwlr_data_control_device_v1*,
                                   zwlr_data_control_offer_v1*)
    {
        static_cast<DataControl*>(data)->m_announced.reset();
    }

    static void onFinished(void* data, zwlr_data_control_device_v1* device)
    {
        auto* self = static_cast<DataControl*>(data);
        Log::line("[clip]", QStringLiteral("the compositor ended its data control: the clipboard "
                                           "is no longer read"));
        zwlr_data_control_device_v1_destroy(device);
        self->m_device = nullptr;
        self->m_current.reset();
        self->m_announced.reset();
    }

    static void onSend(void* data, zwlr_data_control_source_v1* source, const char* mime,
                       int32_t fd)
    {
        auto* self = static_cast<DataControl*>(data);
        const QString type = QString::fromUtf8(mime);
        QByteArray bytes;
        if (type == kdeHintFormat)
            bytes = QByteArrayLiteral("secret");
        else if (type != transientFormat)
            bytes = self->m_texts.value(source);
        new PipeWrite(fd, bytes, &self->m_context);
    }

    static void onCancelled(void* data, zwlr_data_control_source_v1* source)
    {
        auto* self = static_cast<DataControl*>(data);
        std::erase(self->m_sources, source);
        self->m_texts.remove(source);
        zwlr_data_control_source_v1_destroy(source);
    }

    QPointer<WaylandConnection> m_connection;
    zwlr_data_control_manager_v1* m_manager;
    zwlr_data_control_device_v1* m_device;    // none once the compositor ended it
    std::shared_ptr<OfferHandle> m_announced; // the offer whose types are coming
    std::shared_ptr<OfferHandle> m_current;   // what the clipboard holds; none when empty
    std::vector<zwlr_data_control_source_v1*> m_sources; // our writes not yet replaced
    QHash<zwlr_data_control_source_v1*, QByteArray> m_texts;
    int m_count = 0;
    bool m_ownPending = false; // a write whose selection event has not come yet
    QObject m_context;         // the parent of the writes under way
};

} // namespace

namespace DataControlPasteboard {

std::unique_ptr<Pasteboard> create(WaylandConnection& connection)
{
    auto* manager = static_cast<zwlr_data_control_manager_v1*>(
        connection.bind(&zwlr_data_control_manager_v1_interface, 1));
    if (!manager)
        return nullptr;
    wl_seat* seat = connection.seat();
    if (!seat) {
        zwlr_data_control_manager_v1_destroy(manager);
        return nullptr;
    }
    zwlr_data_control_device_v1* device =
        zwlr_data_control_manager_v1_get_data_device(manager, seat);
    auto board = std::make_unique<DataControl>(connection, manager, device);
    // what the clipboard holds already arrives at once, before anyone counts
    connection.roundtrip();
    return board;
}

} // namespace DataControlPasteboard
