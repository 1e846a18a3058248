#include "Statutory/FixedWidth.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Framework/Core/SqlText.h"
#include "Platform/Base/NumberText.h"

namespace tarvelo {

const QString kNegativeValueReason = QStringLiteral("valor negativo");
const QString kNotNumericReason = QStringLiteral("código no numérico");

QString ExceedsWidthReason(int width) { return QStringLiteral("excede el ancho de ") + QString::number(width); }

bool AmountToCents(double value, qint64& cents) {
    cents = 0;
    qint64 scaled = 0;
    // the amount as the NUMERIC(15,4) column holds it, not the binary double
    if (!std::isfinite(value) || std::fabs(value) >= 1e14 || !SqlScaledValue(value, 4, scaled)) return false;
    return StoredAmountToCents(scaled, cents);
}

bool StoredAmountToCents(qint64 stored, qint64& cents) {
    cents = 0;
    constexpr qint64 kLimit = 1000000000000000000LL;
    if (stored >= kLimit || stored <= -kLimit) return false;
    const qint64 magnitude = (stored < 0 ? -stored : stored) + 50;
    cents = magnitude / 100;
    if (stored < 0) cents = -cents;
    return true;
}


void TFixedWidthRecord::Fault(int field, const QString& reason) { faults_.push_back({field, reason}); }

void TFixedWidthRecord::Put(const QString& text, int width, QChar fill, bool left) {
    if (width <= 0) return;
    // written in place: a bank file of thousands of records makes no temporaries per field
    const qsizetype n = std::min<qsizetype>(text.size(), width);
    const qsizetype at = line_.size();
    line_.resize(at + width);
    QChar* out = line_.data() + at;
    const QChar* from = text.constData() + (left ? 0 : text.size() - n);
    if (left) {
        std::copy(from, from + n, out);
        std::fill(out + n, out + width, fill);
    } else {
        std::fill(out, out + (width - n), fill);
        std::copy(from, from + n, out + (width - n));
    }
}

void TFixedWidthRecord::Number(int field, qint64 value, int width) {
    if (value < 0) {
        Fault(field, kNegativeValueReason);
        Put(QString(), width, QChar('0'), false);
        return;
    }
    Number(field, QString::number(value), width);
}

void TFixedWidthRecord::Number(int field, const QString& digitsOrEmpty, int width) {
    if (digitsOrEmpty.startsWith(QChar('-'))) {
        Fault(field, kNegativeValueReason);
        Put(QString(), width, QChar('0'), false);
        return;
    }
    Code(field, digitsOrEmpty, width);
}

void TFixedWidthRecord::Code(int field, const QString& code, int width) {
    if (!AllDigits(code)) {
        Fault(field, kNotNumericReason);
        Put(QString(), width, QChar('0'), false);
    } else if (code.size() > width) {
        Fault(field, ExceedsWidthReason(width));
        Put(QString(), width, QChar('0'), false);
    } else {
        Put(code, width, QChar('0'), false);
    }
}

void TFixedWidthRecord::Amount(int field, double value, int width, TAmountStyle style) {
    qint64 stored = 0;
    if (!std::isfinite(value) || std::fabs(value) >= 1e14 || !SqlScaledValue(value, 4, stored))
        stored = std::numeric_limits<qint64>::max();  // refused below as too wide
    StoredAmount(field, stored, width, style);
}

void TFixedWidthRecord::StoredAmount(int field, qint64 stored, int width, TAmountStyle style) {
    qint64 cents = 0;
    if (!StoredAmountToCents(stored, cents)) {
        Fault(field, ExceedsWidthReason(width));
        Put(QString(), width, QChar('0'), false);
        return;
    }
    if (cents < 0) {
        Fault(field, kNegativeValueReason);
        Put(QString(), width, QChar('0'), false);
        return;
    }
    const QString whole = QString::number(cents / 100);
    const QString fraction = QString::number(cents % 100).rightJustified(2, QChar('0'));
    const QString text =
        style == TAmountStyle::DecimalComma ? whole + QChar(',') + fraction : whole + fraction;
    // the integer digits are zero-filled too: "0,00" needs width 4
    const int minimum = style == TAmountStyle::DecimalComma ? 4 : 3;
    if (text.size() > width || width < minimum) {
        Fault(field, ExceedsWidthReason(width));
        Put(QString(), width, QChar('0'), false);
        return;
    }
    Put(text, width, QChar('0'), false);
}

void TFixedWidthRecord::Text(int field, const QString& text, int width) {
    (void)field;
    Put(text, width, QChar(' '), true);
}

void TFixedWidthRecord::Flag(int field, bool value) {
    (void)field;
    line_ += value ? QChar('1') : QChar('0');
}

void TFixedWidthRecord::Constant(int field, const QString& text) {
    (void)field;
    line_ += text;
}

void TFixedWidthRecord::Raw(int field, const QString& text, int width, const QString& fault) {
    if (!fault.isEmpty()) Fault(field, fault);
    Put(text, width, QChar('0'), false);
}

}  // namespace tarvelo
