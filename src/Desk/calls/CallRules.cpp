#include "Desk/calls/CallRules.h"

#include "Desk/prompter/PrompterRules.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <vector>

void TalkMeter::add(float mic, float system, double dt)
{
    const float t = floor + 12;
    if (system > -45)
        them += dt;
    else if (t <= -50 ? mic > -50 : mic > t)
        me += dt;
    if (mic < floor)
        floor = mic;
    else
        floor += (mic - floor) * 0.005f;
}

namespace CallRules {

QStringList names(const QString& text)
{
    static const QRegularExpression breaks(
        QStringLiteral("[,;\\n\\x{000B}\\x{000C}\\r\\x{0085}\\x{2028}\\x{2029}]"));
    QStringList out;
    for (const QString& piece : text.split(breaks, Qt::SkipEmptyParts)) {
        const QString name = PrompterRules::words(piece).join(QString());
        if (name.size() >= 3)
            out << name;
    }
    return out;
}

QString firstName(const QString& full)
{
    const QStringList parts = full.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.first();
}

int distance(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return int(b.size());
    if (b.isEmpty())
        return int(a.size());
    std::vector<int> row(size_t(b.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[size_t(j)];
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1, diagonal + cost});
            diagonal = above;
        }
    }
    return row.back();
}

std::optional<QString> heardName(const QStringList& words, const QStringList& names)
{
    for (const QString& word : words) {
        for (const QString& name : names) {
            if (word == name)
                return name;
            if (name.size() > 4 && std::abs(word.size() - name.size()) < 2 &&
                distance(word, name) < 2)
                return name;
        }
    }
    return std::nullopt;
}

QString tail(const QString& text, int n)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() <= n)
        return text;
    return QStringLiteral("… ") + parts.mid(parts.size() - n).join(QLatin1Char(' '));
}

bool userTalks(float floor, float mic, float system)
{
    const float t = floor + 12;
    return system < -45 && (t <= -50 ? mic > -50 : mic > t);
}

std::optional<int> warnShare(const TalkMeter& meter)
{
    const double total = meter.me + meter.them;
    if (meter.warned || total < 180 || meter.me / total <= 0.7)
        return std::nullopt;
    return int(std::lround(meter.me / total * 100));
}

std::optional<int> summaryShare(const TalkMeter& meter)
{
    const double total = meter.me + meter.them;
    if (total < 60)
        return std::nullopt;
    return int(std::lround(meter.me / total * 100));
}

int minutes(double seconds)
{
    return std::max(1, int(std::lround(seconds / 60)));
}

QString titled(const QString& name)
{
    QString out = name;
    bool start = true;
    for (QChar& c : out) {
        if (start && !c.isSpace())
            c = c.toUpper();
        start = c.isSpace();
    }
    return out;
}

QString languageName(const QString& code)
{
    if (code == QLatin1String("fr"))
        return QStringLiteral("French");
    if (code == QLatin1String("ar"))
        return QStringLiteral("Arabic");
    return QStringLiteral("English");
}

} // namespace CallRules
