/*
 * Checks a bank key by length, digits and zero blocks, then by its two weighted check digits.
 */
#include "Payroll/Model/Cbu.h"

#include "Platform/Base/NumberText.h"

namespace tarvelo {

const QString kCbuBloqueEnCeros =
    QStringLiteral("La CBU no puede tener el bloque del banco o el de la cuenta en ceros");

namespace {
const int kBankWeights[7] = {7, 1, 3, 9, 7, 1, 3};
const int kAccountWeights[13] = {3, 9, 7, 1, 3, 9, 7, 1, 3, 9, 7, 1, 3};

bool IsDigit(QChar c) { return c >= QChar('0') && c <= QChar('9'); }

bool AllZeros(const QString& text) {
    for (QChar c : text)
        if (c != QChar('0')) return false;
    return true;
}
}  // namespace

int CbuCheckDigit(const QString& digits, const int* weights, int count) {
    if (digits.size() != count) return -1;
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        // Only 0 to 9 pass, so the subtraction below stays between 0 and 9.
        if (!IsDigit(digits[i])) return -1;
        sum += (digits[i].unicode() - '0') * weights[i];
    }
    // For 0110000 with the bank weights the sum is 1 + 3 = 4 and the digit is 6; the outer modulo
    // turns the 10 that a sum of 20 gives into 0.
    return (10 - sum % 10) % 10;
}

bool CbuConBloqueEnCeros(const QString& cbu) {
    return cbu.size() == 22 && (AllZeros(cbu.left(8)) || AllZeros(cbu.right(14)));
}

bool CbuValido(const QString& cbu) {
    if (cbu.size() != 22 || !AllDigits(cbu) || CbuConBloqueEnCeros(cbu)) return false;
    return CbuCheckDigit(cbu.left(7), kBankWeights, 7) == cbu[7].unicode() - '0' &&
           CbuCheckDigit(cbu.mid(8, 13), kAccountWeights, 13) == cbu[21].unicode() - '0';
}

}  // namespace tarvelo
