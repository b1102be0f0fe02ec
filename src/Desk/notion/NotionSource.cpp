#include "Desk/notion/NotionSource.h"

#include <QStringList>

#include <algorithm>

namespace {

QString quoted(const QString& s)
{
    return u'"' + s + u'"';
}

} // namespace

QString NotionProp::text(const std::optional<NotionProp>& prop)
{
    if (!prop)
        return QStringLiteral("nil");
    return QStringLiteral("NotionProp(id: %1, name: %2)").arg(quoted(prop->id), quoted(prop->name));
}

QString NotionSource::text() const
{
    QStringList dateTexts;
    for (const NotionProp& p : dates)
        dateTexts << NotionProp::text(p);
    QStringList options(doneOptions.begin(), doneOptions.end());
    std::sort(options.begin(), options.end());
    for (QString& o : options)
        o = quoted(o);
    return QStringLiteral("NotionSource(id: %1, name: %2, dates: [%3], doneOptions: [%4], "
                          "doneCheckbox: %5)")
        .arg(quoted(id), quoted(name), dateTexts.join(QStringLiteral(", ")),
             options.join(QStringLiteral(", ")),
             doneCheckbox ? quoted(*doneCheckbox) : QStringLiteral("nil"));
}
