#pragma once

#include "pills/NotePill.h"
#include "pills/PillContent.h"

#include <QDateTime>
#include <QString>

#include <optional>

// How much a notice matters; classes compare by their raw value.
enum class StageClass { ambient = 0, business = 1, personal = 2, critical = 3 };

int toRaw(StageClass cls);
// A raw value outside 0 to 3 makes no class.
std::optional<StageClass> stageClassFromRaw(int raw);

// One time-bound notice of the stage, equal to another only field by field.
struct StageItem
{
    QString id; // formed by its source, such as "reply:" and the reply's id
    StageClass cls = StageClass::ambient;
    QString title;
    QString line;
    QString symbol;
    NotePill::Tint tint = NotePill::Tint::plain;
    std::optional<QDateTime> deadline; // none: open-ended
    std::optional<double> window;      // s before the deadline the lip measures; none: no lip
    std::optional<QDateTime> ripeAt;   // when it becomes a pill by itself; none: never
    double handling = 0;               // s the user needs, taken off the slack
    std::optional<PillContent> pill;   // none: a note pill built from the fields above
    NotePill::Action action;           // what tapping that built note pill does

    bool operator==(const StageItem&) const = default;
};
