#pragma once

#include <QWidget>

class QVBoxLayout;
class TovoLens;
class VeilCenter;

// The card of the lens window: the answer of the last look-up, a client's
// sales line by line, or the one-line peek. Rebuilt whenever the lens phase
// or the veil changes; keeps nothing of its own.
class LensCard : public QWidget
{
    Q_OBJECT
public:
    explicit LensCard(QWidget* parent = nullptr); // the shared lens and veil
    LensCard(TovoLens& lens, VeilCenter& veil, QWidget* parent = nullptr);

    // Opens the answer's dossier in the browser, or beeps when the screen is
    // shared or the answer has none.
    void open();

private:
    void rebuild();
    bool veiled() const;

    TovoLens& m_lens;
    VeilCenter& m_veil;
    QVBoxLayout* m_column = nullptr; // the card's content, rebuilt whole
};
