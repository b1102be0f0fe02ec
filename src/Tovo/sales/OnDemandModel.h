#pragma once

#include "Tovo/sales/ModelLoad.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class TovoHub;

// What a feature model that loads on demand shows beside its record: one
// sentence about the last attempt, none after a success, and whether a
// request is out. The record and its signal belong to each model.
class OnDemandModel : public QObject
{
    Q_OBJECT
public:
    const std::optional<QString>& note() const { return m_note; }
    bool loading() const { return m_loading; } // a request is out

    // One attempt; loads are not serialised, the later outcome wins.
    virtual QFuture<void> load() = 0;

    void setNote(const std::optional<QString>& note);
    void setLoading(bool loading);

signals:
    void noteChanged();
    void loadingChanged();
    void changed(); // the record, the note or loading

protected:
    explicit OnDemandModel(TovoHub& hub, QObject* parent = nullptr);

    // A load of `path` that the hub must allow, with the server's `feature`;
    // a decoded answer goes to `record`.
    template <class T>
    QFuture<void> loadFrom(const QString& feature, const QString& path,
                           std::function<void(const T&)> record)
    {
        return ModelLoad::run<T>(m_hub, feature, path, this,
                                 {.record = std::move(record),
                                  .note = [this](const std::optional<QString>& n) { setNote(n); },
                                  .loading = [this](bool l) { setLoading(l); }});
    }

private:
    TovoHub& m_hub;
    std::optional<QString> m_note;
    bool m_loading = false;
};
