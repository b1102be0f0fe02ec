#pragma once

#include <QObject>
#include <QString>

// The clipboard as the application writes it. For now the one write; the
// history that reads the clipboard grows here.
class ClipboardModel : public QObject
{
    Q_OBJECT
public:
    static ClipboardModel& shared();
    explicit ClipboardModel(QObject* parent = nullptr);

    // Puts `text` on the clipboard, replacing what was there, and remembers
    // it as the application's own write. Cannot fail.
    void copy(const QString& text);
    // How many writes were the application's own.
    int ownWrites() const { return m_ownWrites; }

private:
    int m_ownWrites = 0;
};
