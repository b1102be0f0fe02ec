#include "platform/Pasteboard.h"

#include "platform/AppIdentity.h"
#include "platform/X11.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QObject>

#include <xcb/res.h>

const QString Pasteboard::concealedType = QStringLiteral("org.nspasteboard.ConcealedType");
const QString Pasteboard::transientType = QStringLiteral("org.nspasteboard.TransientType");
const QString Pasteboard::transientFormat = QStringLiteral("application/x-ombry-transient");
const QString Pasteboard::kdeHintFormat = QStringLiteral("x-kde-passwordManagerHint");

namespace {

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

std::optional<qint32> ownerPid()
{
    xcb_connection_t* c = X11::connection();
    if (!c)
        return std::nullopt;
    const xcb_atom_t selection = X11::atom(c, "CLIPBOARD");
    if (selection == XCB_ATOM_NONE)
        return std::nullopt;
    const auto owner = X11::reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    if (!owner || owner->owner == XCB_NONE)
        return std::nullopt;
    if (const std::optional<qint32> pid = resourcePid(c, owner->owner))
        return pid;
    return statedPid(c, owner->owner);
}

class SystemPasteboard final : public Pasteboard
{
public:
    SystemPasteboard()
    {
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, &m_context,
                         [this](QClipboard::Mode mode) {
                             if (mode == QClipboard::Clipboard)
                                 ++m_count;
                         });
    }

    int changeCount() override { return m_count; }

    QStringList types() override
    {
        const QMimeData* data = offered();
        if (!data)
            return {};
        QStringList out = data->formats();
        if (out.contains(kdeHintFormat) && data->data(kdeHintFormat).trimmed() == "secret")
            out << concealedType;
        if (out.contains(transientFormat))
            out << transientType;
        return out;
    }

    std::optional<QString> text() override
    {
        const QMimeData* data = offered();
        if (!data || !data->hasText())
            return std::nullopt;
        return data->text();
    }

    std::optional<Owner> owner() override
    {
        const std::optional<qint32> pid = ownerPid();
        if (!pid || *pid <= 0)
            return std::nullopt;
        const AppIdentity::Keys keys = AppIdentity::ofProcess(*pid);
        // a process gone by now, or one this system cannot see
        if (keys.app.isEmpty() && keys.exe.isEmpty())
            return std::nullopt;
        return Owner{AppIdentity::identifier(keys), AppIdentity::displayName(keys)};
    }

    void write(const QString& text) override
    {
        auto* data = new QMimeData; // the clipboard takes it over
        data->setText(text);
        data->setData(QStringLiteral("text/plain;charset=utf-8"), text.toUtf8());
        data->setData(transientFormat, QByteArray());
        data->setData(kdeHintFormat, QByteArrayLiteral("secret"));
        QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    }

private:
    static const QMimeData* offered()
    {
        return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    }

    QObject m_context; // ends the count's connection with the pasteboard
    int m_count = 0;
};

} // namespace

std::unique_ptr<Pasteboard> Pasteboard::createSystem()
{
    return std::make_unique<SystemPasteboard>();
}
