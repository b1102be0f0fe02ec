#include "platform/x11/RootWatch.h"

#include "platform/x11/X11.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>

namespace {

class X11RootWatch final : public RootWatch, public QAbstractNativeEventFilter
{
public:
    X11RootWatch(xcb_connection_t* c, QObject* parent)
        : RootWatch(parent)
        , m_root(X11::root(c))
        , m_stacking(X11::atom(c, "_NET_CLIENT_LIST_STACKING"))
        , m_active(X11::atom(c, "_NET_ACTIVE_WINDOW"))
    {
        const auto attrs = X11::reply(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, m_root), nullptr));
        const uint32_t mask = (attrs ? attrs->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
        qGuiApp->installNativeEventFilter(this);
    }

    ~X11RootWatch() override
    {
        if (qGuiApp)
            qGuiApp->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* ev = static_cast<const xcb_generic_event_t*>(message);
        if ((ev->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* pn = reinterpret_cast<const xcb_property_notify_event_t*>(ev);
        if (pn->window == m_root && (pn->atom == m_stacking || pn->atom == m_active))
            emit stackingChanged();
        return false;
    }

private:
    xcb_window_t m_root;
    xcb_atom_t m_stacking;
    xcb_atom_t m_active;
};

} // namespace

RootWatch* RootWatch::shared()
{
    static QPointer<RootWatch> instance;
    if (!instance) {
        xcb_connection_t* c = X11::connection();
        if (!c)
            return nullptr;
        instance = new X11RootWatch(c, QCoreApplication::instance());
    }
    return instance;
}
