#include "platform/x11/Pasteboard.h"

#include "base/Log.h"
#include "platform/ClipboardText.h"
#include "platform/kernel/AppIdentity.h"
#include "platform/wayland/DataControlPasteboard.h"
#include "platform/wayland/WaylandCompositor.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/x11/X11.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/res.h>

#include <atomic>

const QString Pasteboard::concealedType = QStringLiteral("org.nspasteboard.ConcealedType");
const QString Pasteboard::transientType = QStringLiteral("org.nspasteboard.TransientType");
const QString Pasteboard::transientFormat = QStringLiteral("application/x-ombry-transient");
const QString Pasteboard::kdeHintFormat = QStringLiteral("x-kde-passwordManagerHint");

namespace {

using Offer = Pasteboard::Offer;
using Outcome = Pasteboard::Offer::Outcome;

// The process of an X client, as the X-Resource extension (1.2) knows it
// from the server's side of the connection; none on an older server or a
// client over the network.
std::optional<qint32> resourcePid(xcb_connection_t* c, xcb_window_t window)
{
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_res_id);
    if (!ext || !ext->present)
        return std::nullopt;
    const auto version =
        X11::reply(xcb_res_query_version_reply(c, xcb_res_query_version(c, 1, 2), nullptr));
    if (!version || version->server_major < 1 ||
        (version->server_major == 1 && version->server_minor < 2))
        return std::nullopt;
    const xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    const auto ids = X11::reply(
        xcb_res_query_client_ids_reply(c, xcb_res_query_client_ids(c, 1, &spec), nullptr));
    if (!ids)
        return std::nullopt;
    for (auto it = xcb_res_query_client_ids_ids_iterator(ids.get()); it.rem;
         xcb_res_client_id_value_next(&it)) {
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
            xcb_res_client_id_value_value_length(it.data) >= 1)
            return qint32(*xcb_res_client_id_value_value(it.data));
    }
    return std::nullopt;
}

// The process a window states; its client leader's when it states none.
std::optional<qint32> statedPid(xcb_connection_t* c, xcb_window_t window)
{
    const xcb_atom_t pidAtom = X11::atom(c, "_NET_WM_PID");
    for (int hop = 0; hop < 2 && window != XCB_NONE; ++hop) {
        const QByteArray pid = X11::property(c, window, pidAtom, XCB_ATOM_CARDINAL);
        if (pid.size() >= 4)
            return *reinterpret_cast<const qint32*>(pid.constData());
        const QByteArray leader =
            X11::property(c, window, X11::atom(c, "WM_CLIENT_LEADER"), XCB_ATOM_WINDOW);
        window = leader.size() >= 4 ? *reinterpret_cast<const xcb_window_t*>(leader.constData())
                                    : xcb_window_t(XCB_NONE);
    }
    return std::nullopt;
}

xcb_window_t selectionOwner(xcb_connection_t* c, xcb_atom_t selection)
{
    const auto owner = X11::reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    return owner ? owner->owner : xcb_window_t(XCB_NONE);
}

std::optional<Pasteboard::Owner> ownerOfProcess(std::optional<qint32> pid)
{
    if (!pid || *pid <= 0)
        return std::nullopt;
    const AppIdentity::Keys keys = AppIdentity::ofProcess(*pid);
    // a process gone by now, or one this system cannot see
    if (keys.app.isEmpty() && keys.exe.isEmpty())
        return std::nullopt;
    return Pasteboard::Owner{AppIdentity::identifier(keys), AppIdentity::displayName(keys)};
}

// Counts the clipboard's changes as Qt sees them (its XFixes events) and
// writes through Qt: neither waits for another program.
class QtCountedPasteboard : public Pasteboard
{
public:
    int changeCount() override { return m_count; }

    void write(const QString& text) override
    {
        auto* data = new QMimeData; // the clipboard takes it over
        data->setText(text);
        data->setData(QStringLiteral("text/plain;charset=utf-8"), text.toUtf8());
        data->setData(transientFormat, QByteArray());
        data->setData(kdeHintFormat, QByteArrayLiteral("secret"));
        QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    }

protected:
    QtCountedPasteboard()
    {
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, &m_context,
                         [this](QClipboard::Mode mode) {
                             if (mode != QClipboard::Clipboard)
                                 return;
                             ++m_count;
                             changed();
                         });
    }
    // After every change of the clipboard.
    virtual void changed() {}

    QObject m_context; // ends the count's connection, and answers not yet given
private:
    int m_count = 0;
};

// Qt's clipboard where it is the process's own (the offscreen platform),
// which answers at once; it knows no owner.
class QtPasteboard final : public QtCountedPasteboard
{
public:
    void read(QObject* context, std::function<void(const Offer&)> done) override
    {
        Offer offer;
        const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
        if (data) {
            offer.types = data->formats();
            if (offer.types.contains(kdeHintFormat) &&
                data->data(kdeHintFormat).trimmed() == "secret")
                offer.types << concealedType;
            if (offer.types.contains(transientFormat))
                offer.types << transientType;
            if (data->hasText())
                offer.text = data->text();
        }
        if (context)
            done(offer);
    }
};

// What the reader found, in X terms.
struct Answer
{
    Outcome outcome = Outcome::read;
    xcb_window_t owner = XCB_NONE;
    QStringList types;
    std::optional<QString> text;
    std::optional<qint32> pid;
};

// Reads the CLIPBOARD selection on an X connection of its own, on a worker
// thread, one read at a time: every wait for the owner ends at the read's
// deadline. Each read asks through a window of its own, destroyed after it,
// so that a late answer to an earlier read has nowhere to land.
class SelectionReader
{
public:
    static std::unique_ptr<SelectionReader> open()
    {
        xcb_connection_t* c = X11::connectOwn();
        if (!c)
            return nullptr;
        const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wake < 0) {
            xcb_disconnect(c);
            return nullptr;
        }
        auto reader = std::unique_ptr<SelectionReader>(new SelectionReader(c, wake));
        if (!reader->internAtoms())
            return nullptr;
        return reader;
    }

    ~SelectionReader()
    {
        xcb_disconnect(m_c);
        ::close(m_wake);
    }

    // Ends a read under way at once, and every later one; from any thread.
    void cancel()
    {
        m_cancelled = true;
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
    }

    // What the clipboard offers; the owner `skipped` is not asked.
    Answer read(xcb_window_t skipped, const QDeadlineTimer& deadline)
    {
        Answer a;
        a.owner = selectionOwner(m_c, m_atoms.clipboard);
        if (a.owner == XCB_NONE)
            return a;
        if (a.owner == skipped) {
            a.outcome = Outcome::skipped;
            return a;
        }
        a.pid = resourcePid(m_c, a.owner);
        if (!a.pid)
            a.pid = statedPid(m_c, a.owner);

        const Window window(m_c);
        const Fetched targets = fetch(window.id, m_atoms.targets, deadline);
        if (targets.got == Got::late)
            return late(a);
        if (targets.got != Got::value || targets.type != XCB_ATOM_ATOM)
            return a;
        const auto* list = reinterpret_cast<const xcb_atom_t*>(targets.data.constData());
        const QList<xcb_atom_t> offered(list, list + targets.data.size() / sizeof(xcb_atom_t));
        const QStringList names = atomNames(offered);
        for (qsizetype i = 0; i < offered.size(); ++i) {
            const QString type = mimeType(offered[i], names[i]);
            if (!type.isEmpty() && !a.types.contains(type))
                a.types << type;
        }

        if (names.contains(Pasteboard::kdeHintFormat)) {
            const Fetched hint = fetch(window.id, m_atoms.kdeHint, deadline);
            if (hint.got == Got::late)
                return late(a);
            if (hint.got == Got::value && hint.data.trimmed() == "secret")
                a.types << Pasteboard::concealedType;
        }
        if (names.contains(Pasteboard::transientFormat))
            a.types << Pasteboard::transientType;
        return readText(window.id, offered, deadline, a);
    }

private:
    SelectionReader(xcb_connection_t* c, int wake)
        : m_c(c)
        , m_wake(wake)
    {}

    bool internAtoms()
    {
        const X11::Named wanted[] = {
            {&m_atoms.clipboard, "CLIPBOARD"},
            {&m_atoms.targets, "TARGETS"},
            {&m_atoms.incr, "INCR"},
            {&m_atoms.utf8, "UTF8_STRING"},
            {&m_atoms.text, "TEXT"},
            {&m_atoms.compound, "COMPOUND_TEXT"},
            {&m_atoms.plainUtf8, "text/plain;charset=utf-8"},
            {&m_atoms.plain, "text/plain"},
            {&m_atoms.uriList, "text/uri-list"},
            {&m_atoms.kdeHint, "x-kde-passwordManagerHint"},
            {&m_atoms.property, "OMBRY_CLIPBOARD"},
        };
        return X11::atoms(m_c, wanted);
    }

    // An input-only window that hears its own properties change.
    struct Window
    {
        explicit Window(xcb_connection_t* c)
            : c(c)
            , id(xcb_generate_id(c))
        {
            const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_create_window(c, XCB_COPY_FROM_PARENT, id, X11::root(c), 0, 0, 1, 1, 0,
                              XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                              &mask);
        }
        ~Window()
        {
            xcb_destroy_window(c, id);
            xcb_flush(c);
        }
        Window(const Window&) = delete;
        Window& operator=(const Window&) = delete;

        xcb_connection_t* c;
        xcb_window_t id;
    };

    enum class Got {
        value,   // the whole value
        refused, // the owner offers nothing under the target
        tooLong, // the value passes maxTextBytes
        late,    // no answer by the deadline
    };
    struct Fetched
    {
        Got got = Got::refused;
        QByteArray data;
        xcb_atom_t type = XCB_ATOM_NONE;
    };

    static Answer late(Answer a)
    {
        a.outcome = Outcome::timedOut;
        a.types.clear();
        a.text.reset();
        return a;
    }

    // The clipboard's value under `target`, as its owner puts it on `window`.
    Fetched fetch(xcb_window_t window, xcb_atom_t target, const QDeadlineTimer& deadline)
    {
        xcb_convert_selection(m_c, window, m_atoms.clipboard, target, m_atoms.property,
                              XCB_CURRENT_TIME);
        xcb_flush(m_c);
        for (;;) {
            const Event ev = next(deadline);
            if (!ev)
                return {.got = Got::late};
            if ((ev->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
                continue;
            const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(ev.get());
            if (notify->requestor != window || notify->selection != m_atoms.clipboard)
                continue;
            if (notify->property == XCB_NONE)
                return {.got = Got::refused};
            break;
        }
        Fetched first = take(window, 0);
        if (first.got != Got::value || first.type != m_atoms.incr)
            return first;
        return incremental(window, deadline);
    }

    // A value too long for one property comes in pieces: deleting the
    // property asks for the next one, and an empty piece ends it.
    Fetched incremental(xcb_window_t window, const QDeadlineTimer& deadline)
    {
        Fetched whole{.got = Got::value};
        for (;;) {
            const Event ev = next(deadline);
            if (!ev)
                return {.got = Got::late};
            if ((ev->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                continue;
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(ev.get());
            if (change->window != window || change->atom != m_atoms.property ||
                change->state != XCB_PROPERTY_NEW_VALUE)
                continue;
            const Fetched piece = take(window, whole.data.size());
            if (piece.got != Got::value)
                return piece;
            if (piece.data.isEmpty())
                return whole;
            whole.data += piece.data;
            whole.type = piece.type;
        }
    }

    // The property's value, deleted once read whole; too long when it would
    // take the value past maxTextBytes after `have` bytes.
    Fetched take(xcb_window_t window, qsizetype have)
    {
        const uint32_t words = uint32_t((Pasteboard::maxTextBytes - have) / 4 + 1);
        const auto r = X11::reply(xcb_get_property_reply(
            m_c,
            xcb_get_property(m_c, 1, window, m_atoms.property, XCB_GET_PROPERTY_TYPE_ANY, 0, words),
            nullptr));
        if (!r || r->type == XCB_NONE)
            return {.got = Got::refused};
        const int length = xcb_get_property_value_length(r.get());
        if (r->bytes_after > 0 || have + length > Pasteboard::maxTextBytes)
            return {.got = Got::tooLong};
        return {.got = Got::value,
                .data =
                    QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())), length),
                .type = r->type};
    }

    // The plain text: the first text target offered in the order below,
    // else the addresses of a list of files, as Qt's clipboard reads them.
    Answer readText(xcb_window_t window, const QList<xcb_atom_t>& offered,
                    const QDeadlineTimer& deadline, Answer a)
    {
        const xcb_atom_t order[] = {m_atoms.utf8,    m_atoms.plainUtf8, m_atoms.plain,
                                    XCB_ATOM_STRING, m_atoms.text,      m_atoms.uriList};
        for (const xcb_atom_t target : order) {
            if (!offered.contains(target))
                continue;
            const Fetched f = fetch(window, target, deadline);
            if (f.got == Got::late)
                return late(a);
            if (f.got == Got::tooLong) {
                Log::line("[clip]", QStringLiteral("the clipboard's text is longer than %1 bytes: "
                                                   "not read")
                                        .arg(Pasteboard::maxTextBytes));
                return a;
            }
            if (f.got != Got::value)
                continue;
            if (target == m_atoms.uriList) {
                a.text = ClipboardText::ofUriList(f.data);
                return a;
            }
            if (std::optional<QString> text = decoded(f))
                a.text = text;
            return a;
        }
        return a;
    }

    // Text in the encoding its type names; none in compound text, which
    // needs Xlib's converters.
    std::optional<QString> decoded(Fetched f) const
    {
        if (f.type == m_atoms.compound)
            return std::nullopt;
        if (f.data.endsWith('\0'))
            f.data.chop(1);
        if (f.type == XCB_ATOM_STRING)
            return QString::fromLatin1(f.data);
        return QString::fromUtf8(f.data);
    }

    // The names of atoms, for one round trip.
    QStringList atomNames(const QList<xcb_atom_t>& atoms)
    {
        QList<xcb_get_atom_name_cookie_t> asked;
        for (const xcb_atom_t atom : atoms)
            asked << xcb_get_atom_name(m_c, atom);
        QStringList names;
        for (const xcb_get_atom_name_cookie_t cookie : asked) {
            const auto r = X11::reply(xcb_get_atom_name_reply(m_c, cookie, nullptr));
            names << (r ? QString::fromLatin1(xcb_get_atom_name_name(r.get()),
                                              xcb_get_atom_name_name_length(r.get()))
                        : QString());
        }
        return names;
    }

    // The format Qt's clipboard reports for a target, so that types read as before.
    QString mimeType(xcb_atom_t atom, const QString& name) const
    {
        if (atom == XCB_ATOM_STRING || atom == m_atoms.utf8 || atom == m_atoms.text ||
            atom == m_atoms.compound)
            return QStringLiteral("text/plain");
        if (atom == XCB_ATOM_PIXMAP)
            return QStringLiteral("image/ppm");
        if (name == QLatin1String("text/x-moz-url"))
            return QStringLiteral("text/uri-list");
        return name;
    }

    using Event = std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>;

    // The connection's next event; none once the deadline has passed, the
    // connection broke or the reads were called off.
    Event next(const QDeadlineTimer& deadline)
    {
        for (;;) {
            if (xcb_generic_event_t* ev = xcb_poll_for_event(m_c))
                return Event(ev, &std::free);
            const qint64 left = deadline.remainingTime();
            if (xcb_connection_has_error(m_c) || m_cancelled || left == 0)
                return Event(nullptr, &std::free);
            pollfd fds[] = {{xcb_get_file_descriptor(m_c), POLLIN, 0}, {m_wake, POLLIN, 0}};
            ::poll(fds, 2, int(left));
        }
    }

    xcb_connection_t* m_c;
    int m_wake; // an eventfd that cancel() makes readable
    std::atomic<bool> m_cancelled = false;
    struct
    {
        xcb_atom_t clipboard, targets, incr, utf8, text, compound, plainUtf8, plain, uriList,
            kdeHint, property;
    } m_atoms{};
};

// The X server's clipboard, read on a worker thread: the GUI thread never
// waits for the owner. An owner that does not answer within the timeout is
// not asked again until another window takes the clipboard.
class XPasteboard final : public QtCountedPasteboard
{
public:
    explicit XPasteboard(std::unique_ptr<SelectionReader> reader)
        : m_reader(std::move(reader))
        , m_compositor(WaylandCompositor::pid())
    {
        m_pool.setMaxThreadCount(1); // one read at a time on the reader's connection
    }

    ~XPasteboard() override
    {
        m_reader->cancel();
        m_pool.waitForDone();
    }

    void read(QObject* context, std::function<void(const Offer&)> done) override
    {
        const QPointer<QObject> receiver(context);
        QtConcurrent::run(&m_pool, [reader = m_reader.get(), skipped = m_skipped] {
            return reader->read(skipped, QDeadlineTimer(qint64(readTimeout * 1000)));
        }).then(&m_context, [this, receiver, done = std::move(done)](const Answer& a) {
            // the compositor holds the X clipboard for a native program's
            // copy: its name says nothing of who copied
            const std::optional<Owner> owner =
                a.pid == m_compositor ? std::nullopt : ownerOfProcess(a.pid);
            if (a.outcome == Outcome::timedOut) {
                m_skipped = a.owner;
                Log::line("[clip]", QStringLiteral("%1 did not answer for the clipboard within "
                                                   "%2 s: not asked again until another "
                                                   "program copies")
                                        .arg(owner ? owner->name : QStringLiteral("its owner"))
                                        .arg(readTimeout));
            }
            if (receiver)
                done({.outcome = a.outcome, .types = a.types, .text = a.text, .owner = owner});
        });
    }

private:
    void changed() override
    {
        if (m_skipped == XCB_NONE)
            return;
        xcb_connection_t* c = X11::connection();
        if (!c)
            return;
        if (m_clipboardAtom == XCB_ATOM_NONE)
            m_clipboardAtom = X11::atom(c, "CLIPBOARD");
        if (selectionOwner(c, m_clipboardAtom) != m_skipped)
            m_skipped = XCB_NONE;
    }

    std::unique_ptr<SelectionReader> m_reader;
    xcb_window_t m_skipped = XCB_NONE; // the owner that timed out; none while every owner is asked
    xcb_atom_t m_clipboardAtom = XCB_ATOM_NONE;
    std::optional<qint32> m_compositor; // the Wayland compositor's process, under XWayland
    QThreadPool m_pool;                 // last: its job uses the reader
};

// An X server whose clipboard cannot be read without waiting on the GUI
// thread: no reads, rather than a frozen notch.
class UnreadablePasteboard final : public QtCountedPasteboard
{
public:
    void read(QObject* context, std::function<void(const Offer&)> done) override
    {
        if (context)
            done({});
    }
};

} // namespace

std::unique_ptr<Pasteboard> Pasteboard::createSystem()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::make_unique<QtPasteboard>();
    // XWayland's bridge hands a native program's copy only to a focused X window
    if (WaylandConnection* wayland = WaylandConnection::shared()) {
        if (auto board = DataControlPasteboard::create(*wayland)) {
            Log::line("[clip]", QStringLiteral("the clipboard is read through the compositor's "
                                               "data control"));
            return board;
        }
    }
    if (auto reader = SelectionReader::open())
        return std::make_unique<XPasteboard>(std::move(reader));
    Log::line("[clip]", QStringLiteral("no X connection of its own: the clipboard is not read"));
    return std::make_unique<UnreadablePasteboard>();
}
