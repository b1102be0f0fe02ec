#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// One date property of a Notion data source.
struct NotionProp
{
    QString id; // the key queries and filters use
    QString name;

    bool operator==(const NotionProp&) const = default;

    // "NotionProp(id: "<id>", name: "<name>")", or "nil" for none.
    static QString text(const std::optional<NotionProp>& prop);
};

// A Notion data source shared with the integration.
struct NotionSource
{
    QString id;
    QString name;                        // the title's plain text, "Untitled" when empty
    QList<NotionProp> dates;             // every date property, by property key; never empty
    QSet<QString> doneOptions;           // status options whose group means done
    std::optional<QString> doneCheckbox; // the checkbox whose name means done

    bool operator==(const NotionSource&) const = default;

    // Every field with its value, for check details.
    QString text() const;
};
