#include "Statutory/Cbu.h"

namespace tarvelo {

namespace {
const int kBankWeights[7] = {7, 1, 3, 9, 7, 1, 3};
const int kAccountWeights[13] = {3, 9, 7, 1, 3, 9, 7, 1, 3, 9, 7, 1, 3};

bool IsDigit(QChar c) { return c >= QChar('0') && c <= QChar('9'); }
}  // namespace

int CbuCheckDigit(const QString& digits, const int* weights, int count) {
    if (digits.size() != count) return -1;
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        if (!IsDigit(digits[i])) return -1;
        sum += (digits[i].unicode() - '0') * weights[i];
    }
    return (10 - sum % 10) % 10;
}

bool CbuValido(const QString& cbu) {
    if (cbu.size() != 22) return false;
    for (QChar c : cbu)
        if (!IsDigit(c)) return false;
    return CbuCheckDigit(cbu.left(7), kBankWeights, 7) == cbu[7].unicode() - '0' &&
           CbuCheckDigit(cbu.mid(8, 13), kAccountWeights, 13) == cbu[21].unicode() - '0';
}

}  // namespace tarvelo
