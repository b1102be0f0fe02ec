#include "shell/NotchRootView.h"

#include "Desk/calendar/views/MeetingDrainView.h"
#include "Tovo/connection/TovoStatus.h"
#include "Tovo/live/TovoLive.h"
#include "Tovo/views/TovoEars.h"
#include "cards/views/LiveWings.h"
#include "light/Appearance.h"
#include "light/AuraView.h"
#include "light/ChargeLayer.h"
#include "light/PorcelainDrop.h"
#include "media/NowPlaying.h"
#include "media/SongDNA.h"
#include "pills/TovoPills.h"
#include "privacy/VeilCenter.h"
#include "privacy/views/VeilLip.h"
#include "settings/ModeModel.h"
#include "shelf/views/DropFXLayer.h"
#include "shell/HoldRing.h"
#include "shell/RimLight.h"
#include "shell/ShellView.h"
#include "shell/views/ContentLayer.h"
#include "shell/views/EqualizerWing.h"
#include "ui/Porcelain.h"
#include "ui/ViewKit.h"

NotchRootView::NotchRootView(const Models& models, QGraphicsItem* parent, Content content)
    : QGraphicsObject(parent)
    , m_models(models)
{
    setFlag(QGraphicsItem::ItemHasNoContents);
    int z = 0;
    // the glow behind the shell, in the looks that have one
    if (AuraView::wanted()) {
        auto* aura = new AuraView({.motion = models.motion,
                                   .state = models.state,
                                   .ambience = models.ambience,
                                   .conductor = models.conductor,
                                   .appearance = &Appearance::shared()},
                                  this);
        aura->setZValue(++z);
        if (NowPlaying* music = models.nowPlaying) {
            const auto track = [aura, music = QPointer<NowPlaying>(music)] {
                if (!music)
                    return;
                const SongDNA dna = SongDNA::of(music->trackKey());
                aura->setTrack({.key = music->trackKey(),
                                .playing = music->isPlaying(),
                                .bpm = dna.bpm,
                                .energy = dna.energy});
            };
            connect(music, &NowPlaying::trackKeyChanged, aura, track);
            connect(music, &NowPlaying::isPlayingChanged, aura, track);
            track();
        }
    }
    m_shell = new ShellView(models.motion, models.state, models.conductor, this);
    m_shell->setZValue(++z);
    if (Porcelain::on()) {
        auto* drop = new PorcelainDrop(models.motion, models.state, models.ambience, this);
        m_drop = drop;
        drop->setZValue(++z);
        if (NowPlaying* music = models.nowPlaying) {
            drop->sources.playing = [music = QPointer<NowPlaying>(music)] {
                return music && music->isPlaying();
            };
            connect(music, &NowPlaying::isPlayingChanged, drop, &PorcelainDrop::evaluate);
            drop->evaluate();
        }
    }
    if (!Porcelain::on())
        (new EqualizerWing(models.motion, models.ambience, models.state, models.nowPlaying, this))
            ->setZValue(++z);
    if (ChargeLayer::wanted())
        (new ChargeLayer({.motion = models.motion,
                          .state = models.state,
                          .battery = models.battery,
                          .conductor = models.conductor},
                         this))
            ->setZValue(++z);
    if (Porcelain::noir())
        (new LiveWings({.state = models.state, .motion = models.motion}, this))->setZValue(++z);
    m_contentZ = ++z;
    if (content == Content::now)
        mountContent();
    // the layers lie back to front in the order they are made
    if (RimLight::wanted())
        (new RimLight(models.motion, models.pointer, models.state, this))->setZValue(++z);
    (new HoldRing(models.motion, models.state, this))->setZValue(++z);
    // the meeting hourglass: above the hold ring, below the veil's lip
    m_drain = new MeetingDrainView({.motion = models.motion, .state = models.state}, this);
    m_drain->setZValue(++z);
    m_veilLip = new VeilLip({.motion = models.motion,
                             .state = models.state,
                             .veil = &VeilCenter::shared(),
                             .tovoOn = TovoSwitch::on()},
                            this);
    m_veilLip->setZValue(++z);
    // the ears follow the mode themselves: drawn in the full mode only
    if (TovoSwitch::on())
        (new TovoEars({.motion = models.motion,
                       .state = models.state,
                       .live = &TovoLive::shared(),
                       .veil = &VeilCenter::shared(),
                       .mode = &ModeModel::shared()},
                      this))
            ->setZValue(++z);
    // the drop's rings and ghosts fly over everything
    (new DropFXLayer(models.dropFX, this))->setZValue(++z);
}

void NotchRootView::mountContent()
{
    if (m_content)
        return;
    m_content = new ContentLayer(m_models, this);
    m_content->setZValue(m_contentZ);
}

void NotchRootView::readyContent()
{
    if (m_content)
        FirstShow::shown(m_content);
}

QRectF NotchRootView::boundingRect() const
{
    return kNotchFrame;
}
