#pragma once
// Keys for "IN (...)": the engine takes at most 1,500 values in one list, so any number
// of keys goes as several lists, each to be used in a statement of its own (or ORed).
#include <QString>
#include <QStringList>

namespace tarvelo {

constexpr int kMaxInListValues = 1500;

// The texts quoted and joined by commas, in lists of at most `perList` values each;
// none for no text.
QStringList SqlInLists(const QStringList& texts, int perList = kMaxInListValues);

}  // namespace tarvelo
