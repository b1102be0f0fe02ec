#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class SPicker;
class SRow;
class WifiAuto;
class WifiKeychain;
struct PageFace;

// The page of the guest Wi-Fi code: the network this computer is on, and a
// network typed here whose password lives only in the field and the keyring.
class WifiPage : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kNotSaved =
        QStringLiteral("Nothing was saved: the keyring didn't answer.");

    // Empty members take the application's own.
    struct Services
    {
        WifiKeychain* keychain = nullptr; // WifiKeychain::shared()
        WifiAuto* wifi = nullptr;         // WifiAuto::shared()
        // WifiQRWindow::show
        std::function<void(bool typed, const std::optional<QString>& handed)> showCode;
    };

    WifiPage(const PageFace& face, Services services, QWidget* parent = nullptr);
    explicit WifiPage(const PageFace& face)
        : WifiPage(face, Services())
    {}
    ~WifiPage() override;

    // What the page does as it comes on screen: the stored password of the
    // typed name, and the current network.
    void arrive();
    // Keeps the typed password for the typed name and shows its code.
    void save();

    SRow* networkRow() const { return m_networkRow; }
    QLabel* networkName() const { return m_current; }
    QLineEdit* ssidField() const { return m_ssid; }
    QLineEdit* passwordField() const { return m_password; }
    SPicker* securityPicker() const { return m_security; }
    QPushButton* showButton() const { return m_show; }
    QPushButton* saveButton() const { return m_save; }
    QLabel* problem() const { return m_problem; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void redraw();
    WifiKeychain& keychain() const;

    Services m_s;
    std::optional<QString> m_network;
    SRow* m_networkRow = nullptr;
    QLabel* m_current = nullptr;
    QPushButton* m_show = nullptr;
    QLineEdit* m_ssid = nullptr;
    QLineEdit* m_password = nullptr;
    SPicker* m_security = nullptr;
    QPushButton* m_save = nullptr;
    QLabel* m_problem = nullptr;
};
