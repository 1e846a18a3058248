#pragma once
// Employee numbers (`LEGAJO`, a text column) in the order an operator reads them: as
// numbers when every number of the list is all digits (3, 7, 12), else as texts. The
// pay slips of a run, its ledger and its e-mail list all follow it, so they agree.
#include <QString>
#include <algorithm>
#include <vector>

namespace tarvelo {

// True when every text, blanks around ignored, is a non-empty run of digits short
// enough to be read as a number.
bool LegajosNumericos(const std::vector<QString>& legajos);

// Whether `a` goes before `b`; equal numbers ("7", "007") by their texts.
bool LegajoAntes(const QString& a, const QString& b, bool numericos);

// Sorts `rows` by the employee number `legajoOf` gives; rows of equal numbers keep
// their order.
template <class T, class LegajoOf>
void OrdenarPorLegajo(std::vector<T>& rows, LegajoOf legajoOf) {
    std::vector<QString> legajos;
    legajos.reserve(rows.size());
    for (const T& row : rows) legajos.push_back(legajoOf(row));
    const bool numericos = LegajosNumericos(legajos);
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const T& a, const T& b) { return LegajoAntes(legajoOf(a), legajoOf(b), numericos); });
}

}  // namespace tarvelo
