#pragma once
// The one check of a CUIT or CUIL (the agency's tax and labour codes): eleven digits
// whose last is the check digit of the first ten. Hyphens are only a way of writing it.
#include <QString>

namespace tarvelo {

// The text without its hyphens ("20-12345678-6" gives "20123456786"); nothing else is removed.
QString CuitDigits(const QString& text);
// The check digit of ten digits: weights 5,4,3,2,7,6,5,4,3,2; 11 minus the sum modulo 11,
// 11 giving 0. -1 when the ten are not all digits or when the rule gives 10 (such a
// code is never issued).
int CuitCheckDigit(const QString& tenDigits);
// Eleven digits (hyphens removed) whose last is the check digit of the first ten.
bool CuitValido(const QString& text);
// At a save: true when `text` is empty or valid, else the operator's answer to "El
// `what` ingresado no es válido. ¿Guardar de todos modos?" (No by default).
bool ConfirmCuitToSave(const QString& text, const QString& what);

}  // namespace tarvelo
