#pragma once

#include "base/Essentials.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The five essential features, their permissions and the shelf's catch-files
// switch. The switches' reading rule (`flag`) lives with the settings store.
namespace Essentials {

struct Hero
{
    QString id;
    QString name;
    QString line;      // what it does, one sentence
    QString toggle;    // what its switch does
    QString symbol;    // symbol name
    QStringList needs; // permission ids; the first one is shown
    QString firstUse;  // how the system asks; empty when nothing is needed
};

// music, meeting, calls, shelf, veil: in that order, built once.
const std::vector<Hero>& heroes();

// Whether files dragged to the notch are caught on the shelf: taken from
// "shelf.catchDrags" on first use (absent or not a Bool counts as on).
bool catchFiles();
// Sets the switch and stores "shelf.catchDrags" with it.
void setCatchFiles(bool on);

// What a feature's permission is now.
struct Need
{
    enum class Kind { allowed, firstUse, refused };
    Kind kind = Kind::firstUse;
    QString words; // the refusal, in words; empty otherwise

    static Need allowed() { return {Kind::allowed, {}}; }
    static Need firstUse() { return {Kind::firstUse, {}}; }
    static Need refused(const QString& words) { return {Kind::refused, words}; }
    bool operator==(const Need&) const = default;
};

// What the permissions read on this desktop; tests pass their own.
struct NeedSources
{
    std::function<bool()> accessibility; // the desktop's accessibility switch
    std::function<int()> calendarStatus; // the calendar store's raw status
};
// The desktop's real sources.
NeedSources systemNeedSources();

// The need of the permission `id` ("auto", "ax", "cal"); none for an id this
// desktop does not know.
std::optional<Need> need(const QString& id, const NeedSources& sources);

// "It needs: <name> · Allowed" and its other forms; none when the hero needs
// nothing or no permission name is given.
std::optional<QString> needsLine(const Hero& hero, const std::optional<QString>& name,
                                 const Need& need);

} // namespace Essentials
