#pragma once

#include "platform/dbus/A11yTree.h"

#include <QHash>

#include <vector>

// An app's accessibility tree laid out by the test. Each read advances the
// walk's clock by `step` seconds, as a slow app would.
class FakeA11yTree final : public A11yTree
{
public:
    struct Node
    {
        Role role = Role::other;
        QStringList labels;
        QString id;
        std::vector<QString> children; // paths
        QString parent;                // empty: none
        bool accepts = true;           // its press action succeeds
    };

    QHash<QString, Node> nodes;   // by path
    std::vector<Window> open;     // the app's windows
    std::vector<QString> pressed; // paths, in press order
    std::vector<QString> closed;  // window titles
    bool closeRemoves = true;     // a closed window leaves `open`
    double now = 0;               // the walk's clock
    double step = 0;              // seconds each read takes
    int reads = 0;

    static Element at(const QString& path) { return {QStringLiteral(":1.9"), path}; }

    // Adds a node under `parent` (empty: a root, such as a window).
    QString add(const QString& path, const QString& parent, Node node)
    {
        node.parent = parent;
        nodes.insert(path, node);
        if (!parent.isEmpty())
            nodes[parent].children.push_back(path);
        return path;
    }
    void addWindow(const QString& path, const QString& title)
    {
        add(path, {}, {});
        open.push_back({at(path), title});
    }

    std::vector<Window> windows() override
    {
        tick();
        return open;
    }
    Role role(const Element& e) override { return tick(), nodes.value(e.path).role; }
    QStringList labels(const Element& e) override { return tick(), nodes.value(e.path).labels; }
    QString identifier(const Element& e) override { return tick(), nodes.value(e.path).id; }
    std::vector<Element> children(const Element& e) override
    {
        tick();
        std::vector<Element> list;
        for (const QString& path : nodes.value(e.path).children)
            list.push_back(at(path));
        return list;
    }
    std::optional<Element> parent(const Element& e) override
    {
        tick();
        const QString up = nodes.value(e.path).parent;
        return up.isEmpty() ? std::nullopt : std::optional<Element>(at(up));
    }
    bool press(const Element& e) override
    {
        tick();
        if (!nodes.contains(e.path) || !nodes.value(e.path).accepts)
            return false;
        pressed.push_back(e.path);
        return true;
    }
    bool closeWindow(const Window& window) override
    {
        tick();
        closed.push_back(window.title);
        if (closeRemoves)
            std::erase(open, window);
        return true;
    }

private:
    void tick()
    {
        ++reads;
        now += step;
    }
};
