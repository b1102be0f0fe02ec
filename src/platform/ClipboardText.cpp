#include "platform/ClipboardText.h"

#include <QList>
#include <QStringList>
#include <QUrl>

namespace ClipboardText {

QString ofUriList(const QByteArray& list)
{
    QStringList shown;
    for (const QByteArray& line : list.split('\n')) {
        const QByteArray uri = line.trimmed();
        if (!uri.isEmpty() && !uri.startsWith('#'))
            shown << QUrl::fromEncoded(uri).toDisplayString();
    }
    if (shown.size() == 1)
        return shown.front();
    QString text;
    for (const QString& s : shown)
        text += s + u'\n';
    return text;
}

} // namespace ClipboardText
