#include "privacy/VeilCenter.h"

#include <QCoreApplication>
#include <QPointer>

VeilCenter& VeilCenter::shared()
{
    static QPointer<VeilCenter> instance;
    if (!instance)
        instance = new VeilCenter(QCoreApplication::instance());
    return *instance;
}

VeilCenter::VeilCenter(QObject* parent)
    : QObject(parent)
{}

void VeilCenter::external(const QString& key, const VeilReasons& reasons)
{
    const auto it = m_external.constFind(key);
    const VeilReasons& stored = it == m_external.cend() ? VeilReasons{} : *it;
    if (stored == reasons)
        return;
    if (reasons.empty())
        m_external.remove(key);
    else
        m_external.insert(key, reasons);
    recompute();
}

void VeilCenter::recompute()
{
    VeilReasons all;
    for (const VeilReasons& set : std::as_const(m_external))
        all.insert(set.begin(), set.end());
    std::vector<VeilReason> sorted(all.begin(), all.end());
    if (sorted == m_reasons)
        return;
    m_reasons = std::move(sorted);
    emit reasonsChanged();
}
