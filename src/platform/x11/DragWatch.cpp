#include "platform/x11/DragWatch.h"

#include "base/Log.h"
#include "platform/kernel/QuietNotifier.h"
#include "platform/x11/X11.h"

#include <QGuiApplication>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <xcb/xfixes.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

// How long a source may take to answer a request for its types, seconds.
constexpr double kTargetsDeadline = 0.3;

class NullDragWatch final : public DragWatch
{
public:
    int changeCount() const override { return 0; }
    std::optional<QStringList> types() const override { return std::nullopt; }
    QString backend() const override { return QStringLiteral("unavailable"); }
};

// XdndSelection's owner changes, counted through XFixes. For each new owner
// the types are tried once: the owner window's XdndTypeList (a source sets it
// when it offers more than three types), else a TARGETS conversion with a
// deadline; a type list the source sets after that failed still counts.
// Every request is answered through the socket notifier.
class XFixesDragWatch final : public DragWatch
{
public:
    static std::unique_ptr<XFixesDragWatch> open()
    {
        xcb_connection_t* c = X11::connectOwn();
        if (!c)
            return nullptr;
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_xfixes_id);
        const auto version =
            ext && ext->present ? X11::reply(xcb_xfixes_query_version_reply(
                                      c, xcb_xfixes_query_version(c, 5, 0), nullptr))
                                : X11::Reply<xcb_xfixes_query_version_reply_t>(nullptr, &std::free);
        if (!version || version->major_version < 1) {
            xcb_disconnect(c);
            return nullptr;
        }
        return std::unique_ptr<XFixesDragWatch>(new XFixesDragWatch(c, ext->first_event));
    }

    ~XFixesDragWatch() override
    {
        m_notifier.reset();
        xcb_disconnect(m_c);
    }

    int changeCount() const override { return m_count; }
    std::optional<QStringList> types() const override { return m_types; }
    QString backend() const override { return QStringLiteral("xfixes"); }

private:
    // The read of one owner's types.
    struct Read
    {
        xcb_window_t owner = XCB_NONE;
        xcb_timestamp_t time = 0;
        std::optional<unsigned> list;    // the XdndTypeList property
        std::optional<unsigned> targets; // the answer of the conversion
        bool converting = false;
        std::vector<unsigned> names; // the atoms' names still owed, in order
        QStringList named;           // the names that came
        bool done = false;
        bool failed = false; // done without types: a type list set later still counts
    };

    XFixesDragWatch(xcb_connection_t* c, uint8_t firstEvent)
        : m_c(c)
        , m_firstEvent(firstEvent)
    {
        const xcb_window_t root = X11::root(c);
        m_window = xcb_generate_id(c);
        xcb_create_window(c, 0, m_window, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        X11::atoms(c, {{&m_selection, "XdndSelection"},
                       {&m_typeList, "XdndTypeList"},
                       {&m_targetsAtom, "TARGETS"},
                       {&m_property, "_OMBRY_DRAG_TARGETS"}});
        xcb_xfixes_select_selection_input(
            c, m_window, m_selection,
            XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        xcb_flush(c);
        m_deadline.setSingleShot(true);
        m_deadline.setInterval(int(kTargetsDeadline * 1000));
        connect(&m_deadline, &QTimer::timeout, this, [this] {
            if (!m_read.done && m_read.converting && !m_read.targets)
                fail(QStringLiteral("no answer to TARGETS"));
        });
        m_notifier = std::make_unique<QuietNotifier>(xcb_get_file_descriptor(c));
        connect(m_notifier.get(), &QuietNotifier::activated, this, [this] { drain(); });
    }

    void drain()
    {
        if (!X11::drainEvents(m_c, [this](const xcb_generic_event_t* ev) { take(ev); })) {
            m_notifier->setEnabled(false);
            Log::line("[drag]", QStringLiteral("the X connection of the drag watch broke"));
            return;
        }
        replies();
    }

    void take(const xcb_generic_event_t* ev)
    {
        const uint8_t type = ev->response_type & 0x7f;
        if (type == m_firstEvent + XCB_XFIXES_SELECTION_NOTIFY) {
            const auto* e = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(ev);
            if (e->selection == m_selection)
                ownerChanged(e->owner, e->selection_timestamp);
        } else if (type == XCB_SELECTION_NOTIFY) {
            const auto* e = reinterpret_cast<const xcb_selection_notify_event_t*>(ev);
            if (e->requestor == m_window && e->selection == m_selection)
                converted(e->property);
        } else if (type == XCB_PROPERTY_NOTIFY) {
            // a source that sets its type list just after taking the selection
            const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(ev);
            if (e->window == m_read.owner && e->atom == m_typeList &&
                e->state == XCB_PROPERTY_NEW_VALUE && (!m_read.done || m_read.failed)) {
                // a read still on its way may have been answered before the
                // list was set: the new read replaces it
                if (m_read.list)
                    xcb_discard_reply(m_c, *m_read.list);
                askList();
            }
        }
    }

    void ownerChanged(xcb_window_t owner, xcb_timestamp_t time)
    {
        forget();
        ++m_count;
        m_types.reset();
        m_read = Read{owner, time};
        emit changed();
        if (owner == XCB_NONE) {
            m_read.done = true;
            return;
        }
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_c, owner, XCB_CW_EVENT_MASK, &mask);
        askList();
    }

    void askList()
    {
        m_read.list =
            xcb_get_property(m_c, 0, m_read.owner, m_typeList, XCB_ATOM_ATOM, 0, 4096).sequence;
        xcb_flush(m_c);
    }

    void converted(xcb_atom_t property)
    {
        if (m_read.done || !m_read.converting || m_read.targets)
            return;
        if (property == XCB_NONE) {
            fail(QStringLiteral("TARGETS refused"));
            return;
        }
        m_read.targets =
            xcb_get_property(m_c, 1, m_window, property, XCB_ATOM_ATOM, 0, 4096).sequence;
        xcb_flush(m_c);
    }

    // The answers that have come in, in the order they were asked.
    void replies()
    {
        if (m_read.list) {
            if (auto r = poll<xcb_get_property_reply_t>(*m_read.list)) {
                m_read.list.reset();
                listed(r->get());
            }
        }
        if (m_read.targets) {
            if (auto r = poll<xcb_get_property_reply_t>(*m_read.targets)) {
                m_read.targets.reset();
                const std::vector<xcb_atom_t> atoms = atomsOf(r->get());
                if (atoms.empty())
                    fail(QStringLiteral("no TARGETS"));
                else
                    askNames(atoms, QStringLiteral("TARGETS"));
            }
        }
        if (m_read.names.empty() || m_read.done)
            return;
        while (!m_read.names.empty()) {
            const auto r = poll<xcb_get_atom_name_reply_t>(m_read.names.front());
            if (!r)
                return; // the rest when they come
            m_read.names.erase(m_read.names.begin());
            if (*r)
                m_read.named << QString::fromLatin1(xcb_get_atom_name_name(r->get()),
                                                    xcb_get_atom_name_name_length(r->get()));
        }
        m_read.done = true;
        m_deadline.stop();
        m_types = m_read.named;
        Log::line("[drag]", QStringLiteral("drag %1 offers %2 (from its %3)")
                                .arg(m_count)
                                .arg(m_read.named.join(QStringLiteral(", ")), m_from));
        emit changed();
    }

    // A finished reply, wrapped; none while it has not arrived. An error
    // reply counts as an empty one.
    template <typename T> std::optional<X11::Reply<T>> poll(unsigned seq)
    {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (!xcb_poll_for_reply(m_c, seq, &reply, &error))
            return std::nullopt;
        std::free(error);
        return X11::reply(static_cast<T*>(reply));
    }

    static std::vector<xcb_atom_t> atomsOf(const xcb_get_property_reply_t* r)
    {
        if (!r || r->type != XCB_ATOM_ATOM || r->format != 32)
            return {};
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
        const int n = xcb_get_property_value_length(r) / 4;
        return {atoms, atoms + n};
    }

    void listed(const xcb_get_property_reply_t* r)
    {
        if (m_read.done && !m_read.failed)
            return;
        const std::vector<xcb_atom_t> atoms = atomsOf(r);
        if (!atoms.empty()) {
            // a source may set its list only after refusing TARGETS
            m_read.done = m_read.failed = false;
            askNames(atoms, QStringLiteral("type list"));
            return;
        }
        if (m_read.converting || m_read.failed)
            return;
        // three types or fewer: only a conversion can tell them
        m_read.converting = true;
        xcb_convert_selection(m_c, m_window, m_selection, m_targetsAtom, m_property,
                              m_read.time ? m_read.time : XCB_CURRENT_TIME);
        xcb_flush(m_c);
        m_deadline.start();
    }

    void askNames(const std::vector<xcb_atom_t>& atoms, const QString& from)
    {
        if (!m_read.names.empty())
            return;
        m_from = from;
        for (const xcb_atom_t a : atoms)
            if (a != m_targetsAtom)
                m_read.names.push_back(xcb_get_atom_name(m_c, a).sequence);
        xcb_flush(m_c);
        if (m_read.names.empty())
            fail(QStringLiteral("no types"));
    }

    void fail(const QString& why)
    {
        m_read.done = m_read.failed = true;
        m_deadline.stop();
        Log::line("[drag]", QStringLiteral("drag %1: types unreadable (%2)").arg(m_count).arg(why));
    }

    // Answers still owed for an earlier owner are thrown away when they come.
    void forget()
    {
        for (const std::optional<unsigned>& seq : {m_read.list, m_read.targets})
            if (seq)
                xcb_discard_reply(m_c, *seq);
        for (const unsigned seq : m_read.names)
            xcb_discard_reply(m_c, seq);
        m_deadline.stop();
    }

    xcb_connection_t* m_c = nullptr;
    uint8_t m_firstEvent = 0;  // XFixes' first event code
    xcb_window_t m_window = 0; // the requestor of conversions, never mapped
    xcb_atom_t m_selection = 0;
    xcb_atom_t m_typeList = 0;
    xcb_atom_t m_targetsAtom = 0;
    xcb_atom_t m_property = 0;
    int m_count = 0;
    std::optional<QStringList> m_types;
    Read m_read;
    QString m_from; // where the types being named came from
    QTimer m_deadline;
    std::unique_ptr<QuietNotifier> m_notifier;
};

} // namespace

namespace {

std::unique_ptr<DragWatch> made()
{
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        if (auto x = XFixesDragWatch::open())
            return x;
    }
    return std::make_unique<NullDragWatch>();
}

// What one watch of the whole process sees: a connection of each watch's own
// would be one more X connection for the server to keep and for the process
// to read the same events from.
class SharedDragWatch final : public DragWatch
{
public:
    explicit SharedDragWatch(DragWatch& source)
        : m_source(source)
    {
        connect(&source, &DragWatch::changed, this, &DragWatch::changed);
    }
    int changeCount() const override { return m_source.changeCount(); }
    std::optional<QStringList> types() const override { return m_source.types(); }
    QString backend() const override { return m_source.backend(); }

private:
    DragWatch& m_source;
};

} // namespace

std::unique_ptr<DragWatch> DragWatch::createSystem()
{
    static DragWatch* const source = made().release(); // lives as long as the process
    return std::make_unique<SharedDragWatch>(*source);
}
