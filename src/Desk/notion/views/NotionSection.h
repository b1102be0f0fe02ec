#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class Defaults;
class Disclosure;
class NotionModel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// Where the user connects the Desk to Notion and picks the databases whose
// dated pages join the agenda: without a key, how to make one and the field
// to paste it; with one, the workspace, the read status, each shared
// database with its switch and date property, and Disconnect and Read now.
// It reads the model and calls it; the rules are the model's.
class NotionSection : public QWidget
{
    Q_OBJECT
public:
    // Every empty field takes the application's own.
    struct Services
    {
        NotionModel* model = nullptr;
        Defaults* settings = nullptr;             // the integrations page's address
        std::function<void(const QUrl&)> openUrl; // the desktop's opener
    };

    explicit NotionSection(Services services, QWidget* parent = nullptr);

    // Return in the key field and "Connect": the field is emptied at once, and
    // a key that is not blank goes to the model.
    void submit();

    QLineEdit* keyField() const { return m_key; }
    QPushButton* connectButton() const { return m_connect; }
    Disclosure* databases() const { return m_databases; } // none without a key
    // The buttons shown now, by their titles.
    QPushButton* button(const QString& title) const;

private:
    void rebuild();
    void addHeader();
    void addDatabases();
    void updateConnect();

    Services m;
    QPointer<NotionModel> m_model;
    bool m_showSources = false;      // the "Databases" group is expanded
    QVBoxLayout* m_column = nullptr; // rebuilt whole, but for the key row
    QWidget* m_keyRow = nullptr;     // kept, so a half-typed key survives
    QLineEdit* m_key = nullptr;
    QPushButton* m_connect = nullptr;
    Disclosure* m_databases = nullptr;
};
