#include "cards/SourceSymbols.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

namespace SourceSymbols {
namespace {

// ---- tokens: C++ with its comments, preprocessor lines and literals taken apart

enum class Kind { none, word, str, num, chr, punct }; // none: before the first, past the last

struct Token
{
    Kind kind = Kind::none;
    QString text; // a literal's text without its quotes
    QString tail; // a word without its qualifiers: "paint" of "Symbols::paint"
};
using Tokens = std::vector<Token>;

bool asciiIdentStart(QChar c)
{
    return c.unicode() < 128 && (c.isLetter() || c == u'_');
}

bool asciiIdent(QChar c)
{
    return c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_');
}

// The end of a quoted literal that opens at `i` (its quote), past the closing quote.
qsizetype quotedEnd(const QString& s, qsizetype i)
{
    const QChar quote = s[i];
    for (qsizetype j = i + 1; j < s.size(); ++j) {
        if (s[j] == u'\\')
            ++j;
        else if (s[j] == quote)
            return j + 1;
    }
    return s.size();
}

Tokens tokenize(const QString& s)
{
    static const QSet<QString> prefixes{"u8", "u", "U", "L", "R", "u8R", "uR", "UR", "LR"};
    static const QStringList pairs{"==", "!=", "<=", ">=", "->", "&&", "||", "::", "<<", ">>"};
    Tokens out;
    const qsizetype n = s.size();
    bool lineStart = true;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c == u'\n') {
            lineStart = true;
            ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        const QStringView rest = QStringView(s).mid(i);
        if (rest.startsWith(u"//")) {
            const qsizetype e = s.indexOf(u'\n', i);
            i = e < 0 ? n : e;
            continue;
        }
        if (rest.startsWith(u"/*")) {
            const qsizetype e = s.indexOf(u"*/", i + 2);
            i = e < 0 ? n : e + 2;
            continue;
        }
        if (c == u'#' && lineStart) {
            while (i < n && !(s[i] == u'\n' && s[i - 1] != u'\\'))
                ++i;
            continue;
        }
        lineStart = false;
        if (asciiIdentStart(c)) {
            qsizetype e = i;
            while (e < n && asciiIdent(s[e]))
                ++e;
            const QString prefix = s.mid(i, e - i);
            if (e < n && s[e] == u'"' && prefixes.contains(prefix)) {
                if (prefix.endsWith(u'R')) {
                    const qsizetype open = s.indexOf(u'(', e);
                    const QString end = u')' + s.mid(e + 1, open - e - 1) + u'"';
                    const qsizetype close = s.indexOf(end, open);
                    out.push_back({Kind::str, s.mid(open + 1, close - open - 1)});
                    i = close < 0 ? n : close + end.size();
                } else {
                    const qsizetype close = quotedEnd(s, e);
                    out.push_back({Kind::str, s.mid(e + 1, close - e - 2)});
                    i = close;
                }
                continue;
            }
            // a qualified name is one word: "Symbols::paint"
            while (e + 2 < n && s[e] == u':' && s[e + 1] == u':' &&
                   (asciiIdentStart(s[e + 2]) || s[e + 2] == u'~')) {
                e += 3;
                while (e < n && asciiIdent(s[e]))
                    ++e;
            }
            const QString word = s.mid(i, e - i);
            const qsizetype colon = word.lastIndexOf(u':');
            out.push_back({Kind::word, word, colon < 0 ? word : word.mid(colon + 1)});
            i = e;
            continue;
        }
        if (c.isDigit()) {
            qsizetype e = i;
            while (e < n && (asciiIdent(s[e]) || s[e] == u'.' || s[e] == u'\''))
                ++e;
            out.push_back({Kind::num, s.mid(i, e - i)});
            i = e;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            const qsizetype close = quotedEnd(s, i);
            out.push_back({c == u'"' ? Kind::str : Kind::chr, s.mid(i + 1, close - i - 2)});
            i = close;
            continue;
        }
        const QString two = rest.left(2).toString();
        if (two.size() == 2 && pairs.contains(two)) {
            out.push_back({Kind::punct, two});
            i += 2;
            continue;
        }
        out.push_back({Kind::punct, QString(c)});
        ++i;
    }
    return out;
}

// ---- reading the tokens

struct Range
{
    size_t from = 0;
    size_t to = 0; // one past the last token
};

class Reader
{
public:
    explicit Reader(const Tokens& t)
        : m_t(t)
    {}

    size_t size() const { return m_t.size(); }
    const Token& at(size_t i) const
    {
        static const Token none;
        return i < m_t.size() ? m_t[i] : none;
    }
    bool punct(size_t i, QStringView text) const
    {
        return at(i).kind == Kind::punct && at(i).text == text;
    }
    bool opens(size_t i) const
    {
        return at(i).kind == Kind::punct && QStringView(u"([{").contains(at(i).text);
    }
    bool closes(size_t i) const
    {
        return at(i).kind == Kind::punct && QStringView(u")]}").contains(at(i).text);
    }
    bool word(size_t i) const { return at(i).kind == Kind::word; }

    // The bracket that closes the one at `i`.
    size_t close(size_t i) const
    {
        int depth = 0;
        for (size_t j = i; j < m_t.size(); ++j) {
            if (opens(j))
                ++depth;
            else if (closes(j) && --depth == 0)
                return j;
        }
        return m_t.empty() ? 0 : m_t.size() - 1;
    }
    // The comma-separated elements within the range.
    std::vector<Range> split(Range r) const
    {
        std::vector<Range> out;
        int depth = 0;
        size_t start = r.from;
        for (size_t j = r.from; j < r.to; ++j) {
            if (opens(j))
                ++depth;
            else if (closes(j))
                --depth;
            else if (depth == 0 && punct(j, u","))
                out.push_back({start, j}), start = j + 1;
        }
        if (r.to > start)
            out.push_back({start, r.to});
        return out;
    }
    // The expression that starts at `i`: up to a comma, a semicolon or a bracket it does not open.
    size_t exprEnd(size_t i) const
    {
        int depth = 0;
        for (size_t j = i; j < m_t.size(); ++j) {
            if (opens(j))
                ++depth;
            else if (closes(j) && depth-- == 0)
                return j;
            else if (depth == 0 && (punct(j, u",") || punct(j, u";")))
                return j;
        }
        return m_t.size();
    }
    // The arguments of the call whose opening bracket is at `i`.
    std::vector<Range> args(size_t i) const { return split({i + 1, close(i)}); }

private:
    const Tokens& m_t;
};

// The name without its qualifiers: "paint" of "Symbols::paint".
QString last(const QString& word)
{
    const qsizetype colon = word.lastIndexOf(u':');
    return colon < 0 ? word : word.mid(colon + 1);
}

// Named like a symbol: "symbol", "m_symbol", "kSymbol", "icon", "m_icon", "symbolName".
bool symbolNamed(const QString& word)
{
    QStringView name = word;
    if (const qsizetype colon = name.lastIndexOf(u':'); colon >= 0)
        name = name.mid(colon + 1);
    if (name.startsWith(u"m_"))
        name = name.mid(2);
    else if (name.size() > 1 && name[0] == u'k' && name[1].isUpper())
        name = name.mid(1);
    if (name.endsWith(u"name", Qt::CaseInsensitive))
        name.chop(4);
    return name.compare(u"symbol", Qt::CaseInsensitive) == 0 ||
           name.compare(u"icon", Qt::CaseInsensitive) == 0;
}

bool keyword(const QString& word)
{
    static const QSet<QString> words{
        "if",       "for",     "while",         "switch",   "return",  "catch",     "sizeof",
        "decltype", "alignof", "static_assert", "Q_ASSERT", "defined", "noexcept",  "throw",
        "emit",     "else",    "case",          "new",      "delete",  "co_return", "not",
        "and",      "or",      "operator",      "Q_UNUSED", "alignas", "do"};
    return words.contains(last(word));
}

bool wrapper(const QString& word)
{
    static const QSet<QString> words{"QStringLiteral", "QLatin1String",       "QLatin1StringView",
                                     "QString",        "QString::fromLatin1", "QString::fromUtf8",
                                     "QStringView"};
    return words.contains(word);
}

bool constant(const QString& word)
{
    static const QSet<QString> words{"true", "false", "nullptr", "this", "std::nullopt"};
    return words.contains(word);
}

bool specifier(const QString& word)
{
    static const QSet<QString> words{"const", "override", "final", "noexcept", "mutable"};
    return words.contains(word);
}

// What a value passed as a symbol holds: its literals, and the one name it is
// when it is nothing but a name (or a choice of names), which may be a
// constant, a parameter or a member that carries the symbol on.
struct Value
{
    QStringList literals;
    std::vector<std::pair<QString, size_t>> names; // and where each stands
};

Value valueOf(const Reader& r, Range range)
{
    // a choice: its condition is no value
    int depth = 0;
    for (size_t j = range.from; j < range.to; ++j) {
        if (r.opens(j))
            ++depth;
        else if (r.closes(j))
            --depth;
        else if (depth == 0 && r.punct(j, u"?")) {
            range.from = j + 1;
            break;
        }
    }
    bool plain = true; // names and literals only, with the choice's marks and wrappers
    for (size_t j = range.from; j < range.to; ++j) {
        const Token& tk = r.at(j);
        if (r.opens(j)) {
            const Token& before = r.at(j - 1);
            const bool grouping = tk.text == u"(" && before.kind == Kind::punct &&
                                  QStringView(u"?:(").contains(before.text);
            if (!(before.kind == Kind::word && wrapper(before.text)) && !grouping)
                plain = false;
        } else if (tk.kind == Kind::punct && !QStringView(u")]}?:*").contains(tk.text)) {
            plain = false;
        } else if (tk.kind == Kind::num || tk.kind == Kind::chr) {
            plain = false;
        }
    }
    Value out;
    std::vector<bool> wrapped; // per open bracket: a wrapper or a grouping
    for (size_t j = range.from; j < range.to; ++j) {
        const Token& tk = r.at(j);
        const Token& before = r.at(j - 1);
        const Token& after = r.at(j + 1);
        if (r.opens(j)) {
            const bool byWord = before.kind == Kind::word;
            const bool grouping =
                tk.text == u"(" && !byWord &&
                !(before.kind == Kind::punct && QStringView(u")]>").contains(before.text));
            wrapped.push_back((byWord && wrapper(before.text)) || grouping);
            continue;
        }
        if (r.closes(j)) {
            if (!wrapped.empty())
                wrapped.pop_back();
            continue;
        }
        if (!std::all_of(wrapped.begin(), wrapped.end(), [](bool w) { return w; }))
            continue;
        const auto compared = [](const Token& t) {
            return t.kind == Kind::punct && (t.text == u"==" || t.text == u"!=");
        };
        if (compared(before) || compared(after))
            continue;
        if (tk.kind == Kind::str) {
            out.literals << tk.text;
        } else if (plain && tk.kind == Kind::word && !wrapper(tk.text) && !constant(tk.text) &&
                   before.kind != Kind::word) {
            out.names.emplace_back(tk.text, j);
        }
    }
    return out;
}

// ---- declarations: functions (and lambdas kept in a name) and structs

struct Param
{
    QString name; // empty when unnamed
    QString type; // the last word of its type
    bool defaulted = false;
};

struct Function
{
    QString name;
    std::vector<Param> params;
    size_t from = 0;   // its parameter list's bracket
    size_t to = 0;     // the end of its body, else of its parameter list
    bool body = false; // a definition
    size_t required() const
    {
        size_t n = 0;
        for (size_t i = 0; i < params.size(); ++i)
            if (!params[i].defaulted)
                n = i + 1;
        return n;
    }
};

// The range without its template arguments.
Tokens withoutAngles(const Reader& r, Range range)
{
    Tokens out;
    int depth = 0;
    for (size_t j = range.from; j < range.to; ++j) {
        const Token& tk = r.at(j);
        if (tk.kind == Kind::punct && tk.text == u"<" && !out.empty() &&
            out.back().kind == Kind::word) {
            ++depth;
            continue;
        }
        if (depth > 0) {
            if (tk.kind == Kind::punct && tk.text == u">")
                --depth;
            else if (tk.kind == Kind::punct && tk.text == u">>")
                depth -= 2;
            continue;
        }
        out.push_back(tk);
    }
    return out;
}

// A parameter's tokens before its default value.
Tokens declared(const Reader& r, Range range, bool* defaulted = nullptr)
{
    Tokens seg = withoutAngles(r, range);
    const auto eq = std::find_if(seg.begin(), seg.end(), [](const Token& t) {
        return t.kind == Kind::punct && t.text == u"=";
    });
    if (defaulted)
        *defaulted = eq != seg.end();
    seg.erase(eq, seg.end());
    return seg;
}

// Whether the word at `i`, followed by a bracket, declares a function rather than calls one.
bool declares(const Reader& r, size_t i)
{
    if (keyword(r.at(i).text))
        return false;
    const size_t e = r.close(i + 1);
    const Token& next = r.at(e + 1);
    const bool ends = (next.kind == Kind::punct && QStringView(u"{;:=").contains(next.text)) ||
                      (next.kind == Kind::word && specifier(next.text)) || r.punct(e + 1, u"->");
    if (!ends)
        return false;
    const Token& before = r.at(i - 1);
    const bool typed =
        (before.kind == Kind::word && !keyword(before.text)) ||
        (before.kind == Kind::punct &&
         QStringList{"&", "*", ">", "~", "&&", "}", ";", ":", ")", "{"}.contains(before.text));
    if (i == 0 || !typed)
        return false;
    for (const Range& p : r.args(i + 1)) {
        const Tokens seg = declared(r, p);
        int words = 0;
        for (const Token& t : seg) {
            if (t.kind == Kind::str || t.kind == Kind::num || t.kind == Kind::chr)
                return false;
            if (t.kind == Kind::punct &&
                QStringList{".", "->", "+", "-", "!", "?", "("}.contains(t.text))
                return false;
            words += t.kind == Kind::word;
        }
        const bool unnamed = words == 1 && !seg.empty() && seg.back().kind == Kind::punct &&
                             QStringList{"*", "&", "&&"}.contains(seg.back().text);
        const bool void_ = seg.size() == 1 && seg.front().text == u"void";
        if (words < 2 && !unnamed && !void_)
            return false;
    }
    return true;
}

std::vector<Param> paramsAt(const Reader& r, size_t open)
{
    std::vector<Param> out;
    for (const Range& p : r.args(open)) {
        Param param;
        const Tokens seg = declared(r, p, &param.defaulted);
        if (seg.size() >= 2 && seg.back().kind == Kind::word) {
            param.name = seg.back().text;
            size_t q = seg.size() - 2;
            while (q > 0 && seg[q].kind == Kind::punct)
                --q;
            if (seg[q].kind == Kind::word)
                param.type = last(seg[q].text);
        }
        out.push_back(param);
    }
    return out;
}

// The name a lambda whose capture closes at `i` is kept in: `const auto button = [...](...)`.
QString lambdaName(const Reader& r, size_t i)
{
    int depth = 0;
    for (size_t q = i + 1; q-- > 0;) {
        if (r.punct(q, u"]"))
            ++depth;
        else if (r.punct(q, u"[") && --depth == 0)
            return q >= 2 && r.punct(q - 1, u"=") && r.word(q - 2) ? r.at(q - 2).text : QString();
    }
    return {};
}

// The data members of the struct whose body opens at `open`, in order.
QStringList fieldsOf(const Reader& r, size_t open)
{
    const size_t end = r.close(open);
    QStringList fields;
    size_t q = open + 1;
    while (q < end) {
        // one member declaration: up to its semicolon, or a function's body
        size_t s = q;
        bool function = false;
        QString name;
        bool named = false;
        int angles = 0; // within template arguments: std::function<void()> is no function
        while (q < end && !r.punct(q, u";")) {
            if (!named && r.punct(q, u"<") && r.word(q - 1)) {
                ++angles;
                ++q;
                continue;
            }
            if (angles > 0) {
                angles -= r.punct(q, u">") ? 1 : r.punct(q, u">>") ? 2 : 0;
                q = r.opens(q) ? r.close(q) + 1 : q + 1;
                continue;
            }
            if (r.punct(q, u"{")) {
                const bool body = r.punct(q - 1, u")") || specifier(r.at(q - 1).text);
                q = r.close(q) + 1;
                named = true;
                if (body) {
                    function = true;
                    break;
                }
                continue;
            }
            if (r.punct(q, u"(") || r.punct(q, u"[")) {
                if (r.punct(q, u"(") && !named) {
                    if (r.punct(q + 1, u"*"))
                        name = r.at(q + 2).text, named = true; // a function pointer
                    else
                        function = true;
                }
                q = r.close(q) + 1;
                continue;
            }
            if (r.punct(q, u"="))
                named = true;
            if (r.word(q) && !named)
                name = r.at(q).text;
            ++q;
        }
        if (r.punct(q, u";"))
            ++q;
        // access labels and what is no data member
        while (s + 1 < q && r.word(s) && r.punct(s + 1, u":") &&
               QStringList{"public", "private", "protected"}.contains(r.at(s).text))
            s += 2;
        static const QSet<QString> skipped{"static",   "using",     "friend",   "typedef",
                                           "enum",     "struct",    "class",    "union",
                                           "template", "constexpr", "Q_OBJECT", "Q_GADGET"};
        if (s >= q || function || (r.word(s) && skipped.contains(r.at(s).text)))
            continue;
        fields << name;
    }
    return fields;
}

// ---- the scan

struct Source
{
    QString path;  // under the source folder
    QString scope; // the path without its ending: a header and its .cpp share it
    Tokens tokens;
    std::vector<bool> declaring; // per token: a word that declares a function
    std::vector<Function> functions;
    QHash<QString, Range> constants; // kName = value
    QHash<QString, QString> lists;   // a container's name -> the struct it holds
};

struct Struct
{
    QString scope;
    QString name;
    QStringList fields;
};

// A place where a value is passed as a symbol.
struct Place
{
    const Source* source = nullptr;
    Range range;
    QString why;
    bool carries = true; // whether a name there carries the symbol on
};

class Scan
{
public:
    explicit Scan(const QString& dir);
    QMap<QString, QStringList> run();

private:
    struct Slot
    {
        size_t index = 0;
        size_t total = 0;
        size_t required = 0;
        QString type; // for a struct passed in a brace
        bool operator<(const Slot& o) const
        {
            return std::tie(index, total, required, type) <
                   std::tie(o.index, o.total, o.required, o.type);
        }
    };
    void declare();
    std::vector<Place> places() const;
    void placesIn(const Source& s, std::vector<Place>& out) const;
    void rows(const Source& s, Range r, const QString& type, const QString& why,
              std::vector<Place>& out) const;

    std::vector<Source> m_sources;
    std::vector<Struct> m_structs;
    std::set<std::tuple<const Source*, size_t, size_t>> m_carrying; // a function's parameter
    QHash<QString, QSet<QString>> m_members;                        // scope -> members
    // rebuilt from the above on every round
    QHash<QString, std::set<Slot>> m_symbolParams;   // a function -> its slots
    QHash<QString, std::set<Slot>> m_structParams;   // a function -> struct slots
    QHash<QString, std::set<size_t>> m_symbolFields; // a struct -> its fields
    QHash<QString, size_t> m_fieldCount;
};

Scan::Scan(const QString& dir)
{
    QDirIterator it(dir, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        Source s;
        s.path = path.mid(dir.size() + 1);
        s.scope = s.path.left(s.path.lastIndexOf(u'.'));
        s.tokens = tokenize(QString::fromUtf8(file.readAll()));
        m_sources.push_back(std::move(s));
    }
    std::sort(m_sources.begin(), m_sources.end(),
              [](const Source& a, const Source& b) { return a.path < b.path; });
    for (Source& s : m_sources) {
        const Reader r(s.tokens);
        s.declaring.assign(r.size(), false);
        for (size_t i = 0; i + 1 < r.size(); ++i)
            s.declaring[i] = r.word(i) && r.punct(i + 1, u"(") && declares(r, i);
        for (size_t i = 0; i + 1 < r.size(); ++i) {
            const Token& tk = r.at(i);
            if (s.declaring[i]) {
                Function f{.name = tk.text, .params = paramsAt(r, i + 1), .from = i + 1};
                size_t q = r.close(i + 1) + 1;
                while (r.word(q) && specifier(r.at(q).text))
                    ++q;
                if (r.punct(q, u":")) { // a constructor's member initialisers
                    while (q < r.size() && !(r.punct(q, u"{") && !r.word(q - 1))) {
                        if (r.opens(q))
                            q = r.close(q);
                        ++q;
                    }
                }
                f.body = r.punct(q, u"{");
                f.to = f.body ? r.close(q) : r.close(i + 1);
                s.functions.push_back(f);
            } else if (r.punct(i, u"]") && r.punct(i + 1, u"(")) {
                const QString name = lambdaName(r, i);
                if (name.isEmpty())
                    continue;
                Function f{.name = name, .params = paramsAt(r, i + 1), .from = i + 1};
                size_t q = r.close(i + 1) + 1;
                while (q < r.size() && !r.punct(q, u"{") && !r.punct(q, u";"))
                    ++q;
                f.body = r.punct(q, u"{");
                f.to = f.body ? r.close(q) : r.close(i + 1);
                s.functions.push_back(f);
            } else if (tk.kind == Kind::word && tk.text == u"struct" && r.word(i + 1)) {
                size_t j = i + 2;
                while (j < r.size() && !r.punct(j, u"{") && !r.punct(j, u";") && !r.punct(j, u"("))
                    ++j;
                if (r.punct(j, u"{"))
                    m_structs.push_back({s.scope, last(r.at(i + 1).text), fieldsOf(r, j)});
            } else if (tk.kind == Kind::word && r.punct(i + 1, u"=") && r.word(i - 1) &&
                       last(tk.text).size() > 1 && last(tk.text)[0] == u'k' &&
                       last(tk.text)[1].isUpper()) {
                s.constants[last(tk.text)] = {i + 2, r.exprEnd(i + 2)};
            } else if (tk.kind == Kind::word &&
                       QStringList{"vector", "QList", "QVector"}.contains(last(tk.text)) &&
                       r.punct(i + 1, u"<") && r.word(i + 2) && r.punct(i + 3, u">") &&
                       r.word(i + 4)) {
                s.lists[r.at(i + 4).text] = last(r.at(i + 2).text);
            }
        }
    }
}

void Scan::declare()
{
    m_symbolParams.clear();
    m_structParams.clear();
    m_symbolFields.clear();
    m_fieldCount.clear();
    for (const Struct& st : m_structs) {
        m_fieldCount[st.name] = std::max(m_fieldCount.value(st.name), size_t(st.fields.size()));
        const QSet<QString> members = m_members.value(st.scope);
        for (qsizetype n = 0; n < st.fields.size(); ++n)
            if (symbolNamed(st.fields[n]) || members.contains(st.fields[n]))
                m_symbolFields[st.name].insert(size_t(n));
    }
    for (const Source& s : m_sources) {
        for (size_t fi = 0; fi < s.functions.size(); ++fi) {
            const Function& f = s.functions[fi];
            const size_t total = f.params.size();
            const size_t required = f.required();
            for (size_t n = 0; n < total; ++n) {
                const Param& p = f.params[n];
                if (!p.name.isEmpty() && (symbolNamed(p.name) || m_carrying.count({&s, fi, n})))
                    m_symbolParams[last(f.name)].insert({n, total, required, {}});
                if (m_symbolFields.contains(p.type))
                    m_structParams[last(f.name)].insert({n, total, required, p.type});
            }
        }
    }
}

void Scan::rows(const Source& s, Range range, const QString& type, const QString& why,
                std::vector<Place>& out) const
{
    const Reader r(s.tokens);
    const auto fields = m_symbolFields.constFind(type);
    if (fields == m_symbolFields.cend())
        return;
    const std::vector<Range> elements = r.split(range);
    // designated initialisers name their fields, and are read as assignments
    if (elements.empty() || r.punct(elements.front().from, u".") ||
        elements.size() > m_fieldCount.value(type))
        return;
    for (const size_t n : *fields)
        if (n < elements.size())
            out.push_back({&s, elements[n], why});
}

void Scan::placesIn(const Source& s, std::vector<Place>& out) const
{
    const Reader r(s.tokens);
    const auto isStruct = [this](const QString& tail) { return m_symbolFields.contains(tail); };
    const QSet<QString> members = m_members.value(s.scope);
    const auto symbolic = [&members](const QString& tail) {
        return symbolNamed(tail) || members.contains(tail);
    };
    for (size_t i = 0; i < r.size(); ++i) {
        const Token& tk = r.at(i);
        if (tk.kind != Kind::word)
            continue;
        const QString& name = tk.tail;
        const bool member = r.punct(i - 1, u".") || r.punct(i - 1, u"->");
        const bool call = r.punct(i + 1, u"(") && !s.declaring[i];
        // symbol = value, .symbol = value, m_symbol(value), symbol{value}
        if (symbolic(tk.tail) && r.punct(i + 1, u"="))
            out.push_back({&s, {i + 2, r.exprEnd(i + 2)}, "assign " + tk.text});
        if (symbolic(tk.tail) && !member &&
            ((r.punct(i + 1, u"(") && (r.punct(i - 1, u":") || r.punct(i - 1, u","))) ||
             r.punct(i + 1, u"{")))
            out.push_back({&s, {i + 2, r.close(i + 1)}, "init " + tk.text});
        // a call that passes a symbol to a parameter, or a struct in a brace
        const auto symbolSlots = call ? m_symbolParams.constFind(name) : m_symbolParams.cend();
        const auto structSlots = call ? m_structParams.constFind(name) : m_structParams.cend();
        if (symbolSlots != m_symbolParams.cend() || structSlots != m_structParams.cend()) {
            const std::vector<Range> args = r.args(i + 1);
            if (const auto it = symbolSlots; it != m_symbolParams.cend())
                for (const Slot& slot : *it)
                    if (slot.index < args.size() && args.size() >= slot.required &&
                        args.size() <= slot.total)
                        out.push_back({&s, args[slot.index], "call " + tk.text});
            if (const auto it = structSlots; it != m_structParams.cend())
                for (const Slot& slot : *it)
                    if (slot.index < args.size() && args.size() >= slot.required &&
                        args.size() <= slot.total && r.punct(args[slot.index].from, u"{")) {
                        const size_t open = args[slot.index].from;
                        rows(s, {open + 1, r.close(open)}, slot.type, "row for " + tk.text, out);
                    }
        }
        // Type{...}, Type table[] = {{...}, ...}, list.push_back({...})
        if (isStruct(tk.tail) && r.punct(i + 1, u"{"))
            rows(s, {i + 2, r.close(i + 1)}, name, "row " + tk.text, out);
        if (isStruct(tk.tail) && r.word(i + 1) && r.punct(i + 2, u"[")) {
            size_t q = r.close(i + 2) + 1;
            if (r.punct(q, u"="))
                ++q;
            if (r.punct(q, u"{"))
                for (const Range& e : r.split({q + 1, r.close(q)}))
                    if (r.punct(e.from, u"{"))
                        rows(s, {e.from + 1, r.close(e.from)}, name, "table " + tk.text, out);
        }
        if (const auto list = s.lists.constFind(tk.text);
            list != s.lists.cend() && isStruct(*list) &&
            (r.punct(i + 1, u".") || r.punct(i + 1, u"->")) &&
            QStringList{"push_back", "append", "emplace_back", "prepend"}.contains(
                r.at(i + 2).text) &&
            r.punct(i + 3, u"(") && r.punct(i + 4, u"{"))
            rows(s, {i + 5, r.close(i + 4)}, *list, "push " + tk.text, out);
        // what a function named like a symbol returns
        if (tk.text == u"return") {
            const Function* inner = nullptr;
            for (const Function& f : s.functions)
                if (f.body && f.from < i && i < f.to && (!inner || f.from > inner->from))
                    inner = &f;
            if (inner && symbolic(last(inner->name)))
                out.push_back({&s, {i + 1, r.exprEnd(i + 1)}, "return " + inner->name, false});
        }
    }
}

std::vector<Place> Scan::places() const
{
    std::vector<Place> out;
    for (const Source& s : m_sources)
        placesIn(s, out);
    return out;
}

QMap<QString, QStringList> Scan::run()
{
    static const QRegularExpression shape(QStringLiteral("^[a-z0-9]+(\\.[a-z0-9]+)*$"));
    QMap<QString, QStringList> found;
    // a name at a symbol's place carries the symbol on: rounds until no more do
    for (int round = 0; round < 20; ++round) {
        declare();
        found.clear();
        bool more = false;
        for (const Place& place : places()) {
            const Source& s = *place.source;
            const Reader r(s.tokens);
            const Value v = valueOf(r, place.range);
            const QString where = s.path + QStringLiteral(": ") + place.why;
            for (const QString& literal : v.literals)
                found[literal] << where;
            for (const auto& [word, at] : v.names) {
                const QString name = last(word);
                if (const auto c = s.constants.constFind(name); c != s.constants.cend())
                    for (const QString& literal : valueOf(r, *c).literals)
                        found[literal] << where + QStringLiteral(" through ") + name;
                if (!place.carries)
                    continue;
                if (name.startsWith(QStringLiteral("m_")) && !m_members[s.scope].contains(name)) {
                    m_members[s.scope].insert(name);
                    more = true;
                }
                // the innermost function whose parameter it is
                const Function* inner = nullptr;
                size_t index = 0;
                for (size_t fi = 0; fi < s.functions.size(); ++fi) {
                    const Function& f = s.functions[fi];
                    if (f.from <= at && at <= f.to && (!inner || f.from > inner->from))
                        inner = &f, index = fi;
                }
                if (!inner)
                    continue;
                for (size_t n = 0; n < inner->params.size(); ++n)
                    if (inner->params[n].name == word && m_carrying.insert({&s, index, n}).second)
                        more = true;
            }
        }
        if (!more)
            break;
    }
    QMap<QString, QStringList> names;
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        if (shape.match(it.key()).hasMatch())
            names.insert(it.key(), it.value());
    return names;
}

} // namespace

QMap<QString, QStringList> scan(const QString& srcDir)
{
    Scan s(srcDir);
    return s.run();
}

QString sourceDir()
{
    QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/source-dir.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

} // namespace SourceSymbols
