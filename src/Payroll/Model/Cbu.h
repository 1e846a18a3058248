#pragma once
// The one check of a CBU (the uniform bank key): 22 digits in two blocks, each ending in the
// central bank's check digit of the digits before it. Bank files and the LSD both refuse an
// account key that fails it, as the bank or the agency would; an employee's account refuses
// a block of zeros, the placeholder typed when the key is not known.
#include <QString>

namespace tarvelo {

// The check digit of a block's digits under the given weights: ten minus the weighted sum
// modulo ten (ten giving 0); -1 when a character is not a digit or the sizes differ.
int CbuCheckDigit(const QString& digits, const int* weights, int count);
// 22 digits; the 8th checks the first seven (bank and branch, weights 7139713), the 22nd
// the thirteen before it (the account, weights 3971397139713). No blanks or dashes allowed.
// A block of zeros (no bank and branch, or no account) is no CBU, though its check digit fits.
bool CbuValido(const QString& cbu);
// 22 characters whose first eight (bank and branch) or last fourteen (account) are all zeros.
bool CbuConBloqueEnCeros(const QString& cbu);

extern const QString kCbuBloqueEnCeros;  // "La CBU no puede tener el bloque del banco o el de la cuenta en ceros"

}  // namespace tarvelo
