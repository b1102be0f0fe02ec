#include "media/VolumeKeys.h"

#include "base/Log.h"
#include "platform/x11/GlobalKeys.h"

#include <QCoreApplication>

#include <array>

namespace {

// X keysyms of the sound keys
constexpr quint32 kRaise = 0x1008FF13; // XF86AudioRaiseVolume
constexpr quint32 kLower = 0x1008FF11; // XF86AudioLowerVolume
constexpr quint32 kMute = 0x1008FF12;  // XF86AudioMute

// Grab ids: a block of our own, one per key and modifier set
constexpr quint32 kFirstId = 0x564B0000;

struct Binding
{
    VolumeKey key;
    quint32 keysym;
    bool fine;
};

constexpr std::array<Binding, 6> kBindings{{
    {VolumeKey::up, kRaise, false},
    {VolumeKey::down, kLower, false},
    {VolumeKey::mute, kMute, false},
    {VolumeKey::up, kRaise, true},
    {VolumeKey::down, kLower, true},
    {VolumeKey::mute, kMute, true},
}};

constexpr int kSystemDefined = 8; // the subtype of a sound key event

} // namespace

VolumeKeys& VolumeKeys::shared()
{
    static VolumeKeys* keys = new VolumeKeys(GlobalKeys::shared(), QCoreApplication::instance());
    return *keys;
}

VolumeKeys::VolumeKeys(GlobalKeys& keys, QObject* parent)
    : QObject(parent)
    , m_keys(&keys)
{
    connect(&keys, &GlobalKeys::pressed, this, [this](quint32 id) { pressed(id, true); });
    connect(&keys, &GlobalKeys::released, this, [this](quint32 id) { pressed(id, false); });
}

void VolumeKeys::start()
{
    if (m_started || !m_keys)
        return;
    m_started = true;
    const GlobalKeys::Path path = m_keys->path();
    if (path == GlobalKeys::Path::portal || path == GlobalKeys::Path::command) {
        // where the desktop binds the keys its own sound keys keep their display
        Log::line("[volume]", QStringLiteral("the sound keys stay the desktop's on Wayland"));
        return;
    }
    const GlobalKeys::Modifiers fineMods = Qt::ShiftModifier | Qt::AltModifier;
    bool all = true;
    for (std::size_t i = 0; i < kBindings.size(); ++i) {
        const Binding& b = kBindings[i];
        const GlobalKeys::Grab g =
            m_keys->grab(kFirstId + quint32(i), b.keysym, b.fine ? fineMods : 0, {});
        all = all && g == GlobalKeys::Grab::grabbed;
    }
    // a key another program holds stays its own; the keys we did take still work
    m_active = all;
    if (!all)
        Log::line("[volume]", QStringLiteral("the sound keys stay the desktop's"));
    emit activeChanged();
}

void VolumeKeys::pressed(quint32 id, bool down)
{
    if (id < kFirstId || id >= kFirstId + kBindings.size())
        return;
    const Binding& b = kBindings[id - kFirstId];
    // the key service's events go through the same rule as the system's
    const std::optional<VolumeKeyRules::Press> press =
        VolumeKeyRules::decode(kSystemDefined, VolumeKeyRules::data1(b.key, down));
    if (press && press->down && onKey)
        onKey(press->key, b.fine);
}
