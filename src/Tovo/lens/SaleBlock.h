#pragma once

#include "Tovo/connection/WhoDTO.h"

class QVBoxLayout;

// The card of one sale as the lens card and the meeting card show it: the
// unit and project above a grid of the sale's lines, its overdue amount in
// terracotta while the veil is down.
namespace SaleBlock {

QVBoxLayout* make(const WhoDTO::Sale& sale, bool veiled);
// An overdue amount known and above zero.
bool overdue(const WhoDTO::Sale& sale);

} // namespace SaleBlock
