#include "platform/modules/LanguageGuess.h"

#include "platform/modules/LanguageGuessApi.h"
#include "platform/modules/ModuleLoader.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <map>
#include <mutex>

namespace {

const QString kSystemFolder = QStringLiteral("/usr/share/libexttextcat");

// "fr--utf8", "zh-CN-utf8": the language is the part before the first dash.
QString languageOf(const QString& name)
{
    return name.section(u'-', 0, 0);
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
        if (languages.contains(languageOf(QString::fromUtf8(fields.at(1)))) && !out.contains(entry))
            out += entry;
    }
    return out;
}

// Opens the module's classifier over the list file `conf`; none without the module.
std::unique_ptr<LanguageGuessApi::Classifier> classifier(const QString& conf,
                                                         const QByteArray& prefix)
{
    const LanguageGuessApi* textcat = loadModule<LanguageGuessApi>("textcat");
    if (!textcat)
        return nullptr;
    return textcat->open(QFile::encodeName(conf), prefix);
}

} // namespace

struct LanguageGuess::Private
{
    mutable std::mutex lock; // one classification at a time
    std::unique_ptr<LanguageGuessApi::Classifier> classifier;
};

LanguageGuess::LanguageGuess(const QStringList& languages, const QString& folder)
    : d(std::make_unique<Private>())
{
    const QString base = folder.isEmpty() ? kSystemFolder : folder;
    const QByteArray prefix = QFile::encodeName(base + u'/');
    if (languages.isEmpty()) {
        d->classifier = classifier(base + QStringLiteral("/fpdb.conf"), prefix);
        return;
    }
    // the library reads its list from a file, once, at start
    QTemporaryFile list;
    const QByteArray lines = chosen(base, languages);
    if (lines.isEmpty() || !list.open() || list.write(lines) != lines.size() || !list.flush())
        return;
    d->classifier = classifier(list.fileName(), prefix);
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
    return d->classifier != nullptr;
}

std::optional<QString> LanguageGuess::dominant(const QString& text) const
{
    if (!d->classifier || wordCount(text) < minWords)
        return std::nullopt;
    std::vector<QString> names;
    {
        const std::lock_guard<std::mutex> hold(d->lock);
        names = d->classifier->classify(text.toUtf8());
    }
    if (names.empty())
        return std::nullopt;
    // another language within the library's threshold of the best: unsure
    const QString best = languageOf(names.front());
    for (const QString& name : names) {
        if (languageOf(name) != best)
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
