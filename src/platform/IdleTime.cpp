#include "platform/IdleTime.h"

#include "platform/X11.h"

#include <xcb/screensaver.h>

namespace {

class ScreenSaverIdle final : public IdleTime
{
public:
    ~ScreenSaverIdle() override
    {
        if (m_own)
            xcb_disconnect(m_own);
    }

    std::optional<double> seconds() override
    {
        xcb_connection_t* c = connection();
        if (!c)
            return std::nullopt;
        // asked of a server without the extension, the request would be an X error
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_screensaver_id);
        const xcb_window_t root = X11::root(c);
        if (!ext || !ext->present || !root)
            return std::nullopt;
        const auto info = X11::reply(
            xcb_screensaver_query_info_reply(c, xcb_screensaver_query_info(c, root), nullptr));
        if (!info)
            return std::nullopt;
        return info->ms_since_user_input / 1000.0;
    }

private:
    // The application's connection; offscreen runs open one of their own once.
    xcb_connection_t* connection()
    {
        if (xcb_connection_t* app = X11::connection())
            return app;
        if (!m_own && !m_tried) {
            m_tried = true;
            if (qEnvironmentVariableIsSet("DISPLAY"))
                m_own = X11::connectOwn();
        }
        return m_own;
    }

    xcb_connection_t* m_own = nullptr; // when the application has none
    bool m_tried = false;
};

} // namespace

std::unique_ptr<IdleTime> IdleTime::createSystem()
{
    return std::make_unique<ScreenSaverIdle>();
}
