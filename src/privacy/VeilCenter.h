#pragma once

#include "privacy/VeilReason.h"

#include <QHash>
#include <QObject>

#include <vector>

// The one privacy veil. While `reasons()` is not empty, names and amounts are
// masked everywhere. Watchers outside the veil hand it their reasons under a
// key of their own ("lock", "agent"); the veil's sensors and hot key join later.
class VeilCenter : public QObject
{
    Q_OBJECT
public:
    static VeilCenter& shared();
    explicit VeilCenter(QObject* parent = nullptr);

    // The reasons in force, sorted.
    const std::vector<VeilReason>& reasons() const { return m_reasons; }

    // Stores the set under the key when it differs from the one kept there;
    // an empty set removes the key.
    void external(const QString& key, const VeilReasons& reasons);

signals:
    void reasonsChanged();

private:
    void recompute();

    QHash<QString, VeilReasons> m_external; // watcher key -> its reasons
    std::vector<VeilReason> m_reasons;      // union of every source, sorted
};
