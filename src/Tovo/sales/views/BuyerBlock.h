#pragma once

#include "Desk/DeskEvent.h"
#include "Tovo/sales/views/SalesKit.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class BuyerSource;
class QPushButton;
class QVBoxLayout;
class VeilCenter;

// The meeting card's buyer: the question and the candidates when several
// buyers could match, the sentence when none does, or the one buyer with
// what the match rests on, the brief of the buyer's sales and the buttons to
// correct the match or open the buyer's file. It follows the source's
// matches and briefs; the card makes it again when the veil changes.
class BuyerBlock : public QWidget
{
    Q_OBJECT
public:
    // Every empty field takes the application's own.
    struct Services
    {
        BuyerSource* source = nullptr;  // the meeting watch
        VeilCenter* veil = nullptr;     // whether the screen is shared
        std::function<bool()> signedIn; // the live feed's session
        SalesKit::Links links;          // "Open in TOVO"
    };

    BuyerBlock(const DeskEvent& event, bool veiled, Services services, QWidget* parent = nullptr);

    // The buyer's file in the platform's web app; a beep while the screen is
    // shared or when no address can be formed.
    void openInTovo();

    // The buttons shown now, by their titles.
    QPushButton* button(const QString& title) const;

private:
    void rebuild();
    void addOne(const QString& clientId, const QString& name, const QString& on);
    void addBrief();

    DeskEvent m_event;
    bool m_veiled;
    Services m_services;
    QPointer<BuyerSource> m_source;
    QPointer<VeilCenter> m_veil;
    QString m_clientId;              // the one buyer's, for "Open in TOVO"
    QVBoxLayout* m_column = nullptr; // rebuilt whole
};
