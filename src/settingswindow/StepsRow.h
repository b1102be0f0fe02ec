#pragma once

#include "settingswindow/SettingsPage.h"

#include <QWidget>

// "HOW IT WORKS": the page's steps, one numbered cell each, side by side,
// sharing the width and as tall as the tallest.
class StepsRow : public QWidget
{
    Q_OBJECT
public:
    explicit StepsRow(SettingsPage page, QWidget* parent = nullptr);
};
