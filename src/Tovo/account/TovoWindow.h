#pragma once

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TovoHub;
class TovoLive;
class TovoRepliesSection;
class VeilCenter;

// The account window "TOVO": which server, how the connection stands, the
// sign-in form or the signed-in block, and the veil. Made on the first show,
// kept for the life of the application.
namespace TovoWindow {
// Brings the window forward, making it on first use, and re-checks the session.
void show();
QWidget* window(); // none until the first show
} // namespace TovoWindow

// The window's content: a thin view over the hub and the veil. It holds only
// the three fields of the form.
class TovoSheet : public QWidget
{
    Q_OBJECT
public:
    TovoSheet(TovoHub& hub, VeilCenter& veil, QWidget* parent = nullptr);
    // With the open buyer messages of `live`, shown while it is signed in.
    TovoSheet(TovoHub& hub, VeilCenter& veil, TovoLive* live, QWidget* parent = nullptr);

    // "7 Mar 2026, 09:05" in the system's time zone; none gives "—".
    static QString day(const std::optional<QDateTime>& date);
    // The session's end read as ISO 8601, with or without fractional seconds.
    static std::optional<QDateTime> expiry(const QString& expiresAt);

    QLineEdit* loginField() const { return m_login; }
    QLineEdit* passwordField() const { return m_password; }
    QLineEdit* codeField() const { return m_code; }
    QPushButton* signInButton() const { return m_signIn; }
    QPushButton* signOutButton() const { return m_signOut; }
    QPushButton* checkAgainButton() const { return m_checkAgain; }
    QWidget* form() const { return m_form; }
    QWidget* signedInBlock() const { return m_account; }
    QLabel* olderServerNote() const { return m_olderNote; }
    QLabel* signedInLine() const { return m_signedInAs; }
    QLabel* sessionEndsLine() const { return m_endsLine; }
    QLabel* veilStateLine() const { return m_veilState; }
    QPushButton* veilButton() const { return m_veilButton; }
    QLabel* veilReasonsLines() const { return m_veilReasons; } // one "· " line a reason
    QLabel* veilRefusalLine() const { return m_veilRefusal; }
    TovoRepliesSection* repliesSection() const { return m_replies; } // none without a feed

private:
    QWidget* buildServer();
    QWidget* buildAccount();
    QWidget* buildForm();
    QWidget* buildVeil();
    void update();
    void updateVeil();
    void updateSignInEnabled();
    void normaliseCode(const QString& typed);
    void pressSignIn();
    bool veiled() const;

    TovoHub& m_hub;
    VeilCenter& m_veil;

    QLabel* m_dot = nullptr;
    QLabel* m_statusText = nullptr;
    QProgressBar* m_busy = nullptr;
    QPushButton* m_checkAgain = nullptr;
    QLabel* m_olderNote = nullptr;
    QLabel* m_peerNote = nullptr;

    QWidget* m_account = nullptr; // the signed-in block
    QLabel* m_signedInAs = nullptr;
    QLabel* m_endsLine = nullptr;
    QLabel* m_keptIn = nullptr;
    QPushButton* m_signOut = nullptr;

    QWidget* m_form = nullptr;
    QLineEdit* m_login = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_code = nullptr;
    QLabel* m_formError = nullptr;
    QPushButton* m_signIn = nullptr;

    QLabel* m_veilSymbol = nullptr;
    QLabel* m_veilState = nullptr;
    QPushButton* m_veilButton = nullptr; // "Lift" or "Veil Now": the hot key's action
    QLabel* m_veilReasons = nullptr;
    QLabel* m_veilRefusal = nullptr; // the last refusal, orange
    QLabel* m_veilCaption = nullptr;

    QFrame* m_repliesDivider = nullptr;
    TovoRepliesSection* m_replies = nullptr;
};
