#pragma once

#include <QObject>

class QuietNotifier;

// SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C, the terminal gone) end the
// program as "Quit Ombry" does. The handler only writes a byte to a pipe;
// the main loop reads it and quits.
class QuitSignals final : public QObject
{
    Q_OBJECT
public:
    explicit QuitSignals(QObject* parent = nullptr);
    // The signals' default actions come back.
    ~QuitSignals() override;

private:
    QuietNotifier* m_notifier = nullptr;
};
