#include "shelf/ShelfDropDelegate.h"

#include "base/Log.h"
#include "notch/NotchState.h"
#include "settings/ModeRules.h"
#include "shelf/DropFX.h"

#include <QMimeData>

ShelfDropDelegate::Info ShelfDropDelegate::Info::from(const QPointF& location,
                                                      const QMimeData* data)
{
    Info info{location, {}, {}};
    if (data) {
        info.formats = data->formats();
        if (data->hasUrls())
            info.urls = data->urls();
    }
    return info;
}

ShelfDropDelegate::ShelfDropDelegate(NotchState* state, DropFX* fx)
    : m_state(state)
    , m_fx(fx)
{}

QList<QUrl> ShelfDropDelegate::fileURLs(const Info& info)
{
    QList<QUrl> files;
    for (const QUrl& url : info.urls)
        if (url.isValid() && url.isLocalFile())
            files << url;
    return files;
}

bool ShelfDropDelegate::full() const
{
    return OmbryModes::current() == OmbryMode::full;
}

bool ShelfDropDelegate::onShelf() const
{
    return m_state && m_state->tab() == NotchState::Tab::shelf;
}

bool ShelfDropDelegate::validateDrop(const Info& info) const
{
    return full() && !fileURLs(info).isEmpty();
}

void ShelfDropDelegate::dropEntered(const Info& info)
{
    if (!full())
        return;
    if (m_state && !m_state->dropTargeted())
        Log::line("[drop]",
                  QStringLiteral("a drag of %1 file(s) enters").arg(fileURLs(info).size()));
    if (m_state)
        m_state->setDropTargeted(true);
    if (m_fx)
        m_fx->dragOver(info.location, onShelf());
}

ShelfDropDelegate::Proposal ShelfDropDelegate::dropUpdated(const Info& info)
{
    if (!full())
        return Proposal::forbidden;
    if (m_fx)
        m_fx->dragOver(info.location, onShelf());
    return Proposal::copy;
}

void ShelfDropDelegate::dropExited(const Info&)
{
    if (m_state)
        m_state->setDropTargeted(false);
    if (m_fx)
        m_fx->dragOver(std::nullopt, false);
}

bool ShelfDropDelegate::performDrop(const Info& info)
{
    if (m_state)
        m_state->setDropTargeted(false);
    if (!full())
        return false;
    const QList<QUrl> files = fileURLs(info);
    if (files.isEmpty() || !m_fx)
        return false;
    std::vector<DropFX::Source> sources;
    for (const QUrl& url : files)
        sources.push_back(DropFX::Source::provider(url));
    m_fx->perform(info.location, sources);
    return true;
}
