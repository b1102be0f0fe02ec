#include "platform/LanguageGuess.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <libexttextcat/textcat.h>

#include <map>
#include <mutex>

namespace {

const QString kSystemFolder = QStringLiteral("/usr/share/libexttextcat");

// "fr--utf8", "zh-CN-utf8": the language is the part before the first dash.
QString languageOf(const char* name)
{
    const QString id = QString::fromUtf8(name);
    return id.section(u'-', 0, 0);
}

int wordCount(const QString& text)
{
    static const QRegularExpression words(QStringLiteral("[\\p{L}\\p{N}]+"));
    int n = 0;
    for (auto it = words.globalMatch(text); it.hasNext(); it.next())
        ++n;
    return n;
}

// The lines of the system's list whose language is one of `languages`.
QByteArray chosen(const QString& folder, const QStringList& languages)
{
    QFile list(folder + QStringLiteral("/fpdb.conf"));
    if (!list.open(QIODevice::ReadOnly))
        return {};
    QByteArray out;
    while (!list.atEnd()) {
        const QByteArray line = list.readLine();
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2 || fields.first().startsWith('#'))
            continue;
        const QByteArray entry = fields.at(0) + ' ' + fields.at(1) + '\n';
        // the system's list names some fingerprints twice
        if (languages.contains(languageOf(fields.at(1).constData())) && !out.contains(entry))
            out += entry;
    }
    return out;
}

} // namespace

struct LanguageGuess::Private
{
    mutable std::mutex lock; // guards the handle and its candidate buffer
    void* handle = nullptr;
    candidate_t* candidates = nullptr;

    ~Private()
    {
        if (!handle)
            return;
        textcat_ReleaseClassifyFullOutput(handle, candidates);
        textcat_Done(handle);
    }
};

LanguageGuess::LanguageGuess(const QStringList& languages, const QString& folder)
    : d(std::make_unique<Private>())
{
    const QString base = folder.isEmpty() ? kSystemFolder : folder;
    const QByteArray prefix = QFile::encodeName(base + u'/');
    if (languages.isEmpty()) {
        d->handle =
            special_textcat_Init(QFile::encodeName(base + QStringLiteral("/fpdb.conf")), prefix);
    } else {
        // the library reads its list from a file, once, at start
        QTemporaryFile list;
        const QByteArray lines = chosen(base, languages);
        if (lines.isEmpty() || !list.open() || list.write(lines) != lines.size() || !list.flush())
            return;
        d->handle = special_textcat_Init(QFile::encodeName(list.fileName()), prefix);
    }
    if (d->handle)
        d->candidates = textcat_GetClassifyFullOutput(d->handle);
}

LanguageGuess::~LanguageGuess() = default;

LanguageGuess& LanguageGuess::shared()
{
    static LanguageGuess guess;
    return guess;
}

LanguageGuess& LanguageGuess::frEnAr()
{
    static LanguageGuess guess({QStringLiteral("fr"), QStringLiteral("en"), QStringLiteral("ar")});
    return guess;
}

bool LanguageGuess::available() const
{
    return d->handle != nullptr;
}

std::optional<QString> LanguageGuess::dominant(const QString& text) const
{
    if (!d->handle || wordCount(text) < minWords)
        return std::nullopt;
    const QByteArray bytes = text.toUtf8();
    const std::lock_guard<std::mutex> hold(d->lock);
    const int n =
        textcat_ClassifyFull(d->handle, bytes.constData(), size_t(bytes.size()), d->candidates);
    if (n < 1)
        return std::nullopt;
    // another language within the library's threshold of the best: unsure
    const QString best = languageOf(d->candidates[0].name);
    for (int i = 1; i < n; ++i) {
        if (languageOf(d->candidates[i].name) != best)
            return std::nullopt;
    }
    return best;
}

std::optional<QString> LanguageGuess::recognise(const QString& text) const
{
    if (mostlyArabic(text))
        return QStringLiteral("ar");
    return dominant(text);
}

bool LanguageGuess::mostlyArabic(const QString& text)
{
    std::map<QChar::Script, int> letters;
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isLetter(c))
            ++letters[QChar::script(c)];
    }
    const auto arabic = letters.find(QChar::Script_Arabic);
    if (arabic == letters.end())
        return false;
    for (const auto& [script, n] : letters) {
        if (script != QChar::Script_Arabic && n >= arabic->second)
            return false;
    }
    return true;
}
