// A drag source of the tests' own, on the X server of tests/e2e/drag-test.
//
//   drag-source drag KIND [URL...]   a window centred at (640, 700); a press in
//                                    it starts one drag; the program runs until ended
//       KIND file3  the URLs alone (three types on X11)
//            file4  the URLs with a text and a type of its own (more than three)
//            series as file4, one URL at a time: press n drags the n-th URL
//            text   a text alone
//       each drag says "drag started", "action: copy" or "action: none" as
//       the drop target under it answers, and "drag ended"
//   drag-source shelf SETTINGS PATH...   exit 0 when "shelf" in the settings
//                                        file holds exactly these paths
//   drag-source shelf-any SETTINGS PATH...   the same, in any order
#include "../support/ReadyWindow.h"

#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <cstdio>

namespace {

class Source final : public ReadyWindow
{
public:
    Source(QString kind, QList<QUrl> urls)
        : ReadyWindow("source", QRect(640 - 80, 700 - 50, 160, 100), QStringLiteral("#d0d0d0"))
        , m_kind(std::move(kind))
        , m_urls(std::move(urls))
    {}

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        const bool series = m_kind == QLatin1String("series");
        if (e->button() != Qt::LeftButton || (m_started && !series) ||
            (series && m_next >= m_urls.size()))
            return;
        m_started = true;
        auto* data = new QMimeData;
        if (m_kind == QLatin1String("text")) {
            data->setText(QStringLiteral("just some words"));
        } else {
            data->setUrls(series ? QList<QUrl>{m_urls[m_next++]} : m_urls);
            if (m_kind == QLatin1String("file4") || series) {
                data->setText(QStringLiteral("files"));
                data->setData(QStringLiteral("application/x-ombry-test"), "1");
            }
        }
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        connect(drag, &QDrag::actionChanged, this, [this](Qt::DropAction action) {
            say(action == Qt::CopyAction ? QStringLiteral("action: copy")
                                         : QStringLiteral("action: none"));
        });
        say(QStringLiteral("drag started: ") + data->formats().join(QStringLiteral(", ")));
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        // the drop target still asks for the data after this: the program
        // stays until the test ends it
        say(QStringLiteral("drag ended: ") +
            (action == Qt::CopyAction ? QStringLiteral("copied") : QStringLiteral("refused")));
    }

private:
    QString m_kind;
    QList<QUrl> m_urls;
    bool m_started = false;
    qsizetype m_next = 0; // the URL the next drag of a series carries
};

int checkShelf(const QString& settings, QStringList want, bool anyOrder)
{
    QFile f(settings);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "drag-source: no settings file %s\n", qPrintable(settings));
        return 1;
    }
    const QJsonValue shelf = QJsonDocument::fromJson(f.readAll()).object().value(u"shelf");
    QStringList got;
    for (const QJsonValue& v : shelf.toArray())
        got << v.toString();
    if (anyOrder) {
        got.sort();
        want.sort();
    }
    if (got != want) {
        std::fprintf(stderr, "drag-source: \"shelf\" holds [%s], not [%s]\n",
                     qPrintable(got.join(u", ")), qPrintable(want.join(u", ")));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1].startsWith(QLatin1String("shelf")))
        return checkShelf(args[2], args.mid(3), args[1] == QLatin1String("shelf-any"));
    if (args.size() < 3 || args[1] != QLatin1String("drag")) {
        std::fprintf(stderr, "usage: drag-source drag file3|file4|series|text [URL...] | "
                             "drag-source shelf|shelf-any SETTINGS PATH...\n");
        return 2;
    }
    QList<QUrl> urls;
    for (const QString& a : args.mid(3))
        urls << (a.startsWith(u'/') ? QUrl::fromLocalFile(a) : QUrl(a));
    Source source(args[2], urls);
    source.show();
    return app.exec();
}
