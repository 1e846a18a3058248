#pragma once
// Text helpers: the first letter capitalised, the strict split on a delimiter.
#include <QChar>
#include <QString>
#include <QStringList>

namespace tarvelo {

QString CapitalizeFirst(const QString& text);
// Splits at every delimiter, strictly: blanks belong to the pieces, empty pieces
// are kept, a piece that starts with a double quote is read as a quoted text.
void SepararTexto(QChar delimiter, const QString& text, QStringList& list);

}  // namespace tarvelo
