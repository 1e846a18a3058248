/*
 * Normalises, computes and checks tax codes, then asks the operator about a bad one. Each function
 * builds on the one before, so the rule itself lives only in CuitCheckDigit.
 */
#include "Payroll/Model/Cuit.h"

#include <QRegularExpression>

#include "Framework/Core/ShellServices.h"

namespace tarvelo {

QString CuitDigits(const QString& text) {
    QString digits = text;
    digits.remove(QChar('-'));
    return digits;
}

int CuitCheckDigit(const QString& tenDigits) {
    // For 2012345678 the products are 10, 0, 3, 4, 21, 24, 25, 24, 21 and 16, which add up to 148.
    // 148 % 11 is 5, and 11 - 5 gives the check digit 6.
    static const int kWeights[10] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    if (tenDigits.size() != 10) return -1;
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        const QChar c = tenDigits[i];
        if (c < QChar('0') || c > QChar('9')) return -1;
        sum += (c.unicode() - '0') * kWeights[i];
    }
    const int check = 11 - sum % 11;
    if (check == 11) return 0;
    if (check == 10) return -1;
    return check;
}

bool CuitValido(const QString& text) {
    const QString digits = CuitDigits(text);
    // Tested before digits[10] is read, which needs eleven characters.
    if (digits.size() != 11) return false;
    const QChar last = digits[10];
    if (last < QChar('0') || last > QChar('9')) return false;
    const int check = CuitCheckDigit(digits.left(10));
    return check >= 0 && check == last.unicode() - '0';
}

bool ConfirmCuitToSave(const QString& text, const QString& what) {
    // an empty code, or a mask with no digit typed, is no code at all
    if (!text.contains(QRegularExpression(QStringLiteral("[0-9]"))) || CuitValido(text)) return true;
    return ConfirmMessage(
        QStringLiteral("El ") + what + QStringLiteral(" ingresado no es válido. ¿Guardar de todos modos?"), true);
}

}  // namespace tarvelo
