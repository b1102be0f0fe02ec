#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One application's accessibility tree, read and pressed element by element.
// Every read that fails counts as absent. Calls block.
class A11yTree
{
public:
    // An element: its bus name and object path on the accessibility bus.
    struct Element
    {
        QString bus;
        QString path;
        bool operator==(const Element&) const = default;
    };
    struct Window
    {
        Element element;
        QString title; // empty when it has none
        bool operator==(const Window&) const = default;
    };
    // The roles the hang-up walk examines; every other role is `other`.
    enum class Role { button, menuButton, checkBox, popUpButton, image, group, other };

    virtual ~A11yTree() = default;

    // The application's frames, windows and dialogs.
    virtual std::vector<Window> windows() = 0;
    virtual Role role(const Element& element) = 0;
    // Its name, description and help, each only when present and not empty.
    virtual QStringList labels(const Element& element) = 0;
    virtual QString identifier(const Element& element) = 0;
    virtual std::vector<Element> children(const Element& element) = 0;
    virtual std::optional<Element> parent(const Element& element) = 0;
    // Its press action; false when it has none or refuses.
    virtual bool press(const Element& element) = 0;
    // Asks the window manager to close the window; false when it is not found.
    virtual bool closeWindow(const Window& window) = 0;
};
