#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <span>

class SPicker;
struct PageFace;

// The four knobs of how the notch reads the pointer, each a short list of
// values stored under its key and put in force at once; Reset removes them.
class AdvancedPage : public QWidget
{
    Q_OBJECT
public:
    explicit AdvancedPage(const PageFace& face, QWidget* parent = nullptr);

    // Stores `value` under `key` and puts the whole tuning in force.
    void choose(const QString& key, double value);
    // Removes the four keys ("hover.openDelay" stays) and reloads.
    void reset();
    // Reads the tuning again, then shows in each picker the value in force,
    // which a bound may have changed from the one chosen.
    void reload();

    // The pickers, in the page's order: rest speed, τ, g₀, s₀.
    const QList<SPicker*>& pickers() const { return m_pickers; }
    static QStringList keys();

private:
    SPicker* choice(const QString& key, std::span<const double> choices, const char* format,
                    double (*current)());

    QList<SPicker*> m_pickers;
};
