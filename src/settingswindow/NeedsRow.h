#pragma once

#include "settingswindow/PermissionRow.h"
#include "settingswindow/SettingsPage.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class PermissionProbe;
class SFlow;

// "IT NEEDS": one chip per permission the page needs, in the page's order,
// saying what this computer allows now. The chips come with the first answer
// of every row they show, and are read again whenever the row is shown and
// whenever the application becomes active.
class NeedsRow : public QWidget
{
    Q_OBJECT
public:
    NeedsRow(SettingsPage page, PermissionProbe& probe, QWidget* parent = nullptr);

    // What the chips show; empty until the first answers.
    const QList<PermissionRow>& rows() const { return m_rows; }
    // The chip's words: the name, " · " and the state's word.
    static QString chipText(const PermissionRow& row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void take();

    SettingsPage m_page;
    QPointer<PermissionProbe> m_probe;
    QList<PermissionRow> m_rows;
    SFlow* m_chips; // wraps onto more lines in a narrow window
};
