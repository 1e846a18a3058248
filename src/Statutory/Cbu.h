#pragma once
// The one check of a CBU (the uniform bank key): 22 digits in two blocks, each ending in the
// central bank's check digit of the digits before it. Bank files and the LSD both refuse an
// account key that fails it, as the bank or the agency would.
#include <QString>

namespace tarvelo {

// The check digit of a block's digits under the given weights: ten minus the weighted sum
// modulo ten (ten giving 0); -1 when a character is not a digit or the sizes differ.
int CbuCheckDigit(const QString& digits, const int* weights, int count);
// 22 digits; the 8th checks the first seven (bank and branch, weights 7139713), the 22nd
// the thirteen before it (the account, weights 3971397139713). No blanks or dashes allowed.
bool CbuValido(const QString& cbu);

}  // namespace tarvelo
