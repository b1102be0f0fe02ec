#pragma once

#include "light/Palette.h"
#include "ui/MT.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

// The colours of the notch: the palette of the artwork that plays, taken from
// a cache of recent tracks or extracted off the GUI thread, and the bloom that
// spreads a new palette over the previous one.
class Ambience : public QObject
{
    Q_OBJECT
public:
    // Runs `token` from 0 to 1, calling `progress` with each value and `done`
    // once it has settled; nothing runs once `context` is gone.
    using Animator =
        std::function<void(QObject* context, const MT::Anim& token,
                           std::function<void(double)> progress, std::function<void()> done)>;
    // Runs `work` somewhere and hands its spec to `done` on the GUI thread,
    // unless `context` is gone by then.
    using Executor = std::function<void(QObject* context, std::function<PaletteSpec()> work,
                                        std::function<void(const PaletteSpec&)> done)>;

    // Token animations and the thread pool.
    explicit Ambience(QObject* parent = nullptr);
    Ambience(Animator animator, Executor executor, QObject* parent = nullptr);

    // Animations that end at once, and extraction on the calling thread.
    static Animator immediateAnimator();
    static Executor immediateExecutor();

    const Palette& palette() const { return m_palette; }
    const Palette& previous() const { return m_previous; }
    const QString& key() const { return m_key; }
    const std::optional<Palette>& bloomTo() const { return m_bloomTo; }
    double bloom() const { return m_bloom; }
    int bloomStarts() const { return m_bloomStarts; }
    double bloomAt() const { return m_bloomAt; } // seconds since 1 January 2001

    // A null image is no artwork; an empty key is nothing playing.
    void ingest(const QImage& image, const QString& key);

signals:
    void paletteChanged();
    void previousChanged();
    void keyChanged();
    void bloomToChanged();
    void bloomChanged();
    void bloomStartsChanged();
    void changed();

private:
    void finish(const PaletteSpec& spec, const QString& key, int token);
    void publish(const Palette& palette, const QString& key);
    void runBloom();

    void setPalette(const Palette& palette);
    void setPrevious(const Palette& palette);
    void setKey(const QString& key);
    void setBloomTo(const std::optional<Palette>& palette);
    void setBloom(double bloom);
    void setBloomStarts(int starts);

    Animator m_animator;
    Executor m_executor;
    Palette m_palette = Palette::neutral();
    Palette m_previous = Palette::neutral();
    QString m_key;
    std::optional<Palette> m_bloomTo;
    double m_bloom = 0;
    int m_bloomStarts = 0;
    double m_bloomAt = 0;
    int m_bloomRun = 0;                  // the latest bloom animation, restarts included
    QHash<QString, PaletteSpec> m_cache; // recent keys' palettes
    QStringList m_order;                 // the cached keys, oldest first
    int m_token = 0;                     // ingest calls so far
};
