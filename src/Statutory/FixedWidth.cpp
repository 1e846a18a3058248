/*
 * Builds one text record by appending fields from left to right, so the order of the calls is the
 * layout of the line. Checked numbers, codes and amounts end in Put, which pads to the width, and
 * a refused value goes there as an empty text, giving a field of zeros. Each refusal also adds a
 * fault with the field number passed by the caller; that number has no influence on where the
 * field is written.
 */
#include "Statutory/FixedWidth.h"

#include <algorithm>

#include "Platform/Base/NumberText.h"

namespace tarvelo {

const QString kNegativeValueReason = QStringLiteral("valor negativo");
const QString kNotNumericReason = QStringLiteral("código no numérico");

QString ExceedsWidthReason(int width) { return QStringLiteral("excede el ancho de ") + QString::number(width); }

namespace {
// As a double of 14 or more integer digits would be: no amount of a field.
constexpr qint64 kStoredLimit = 1000000000000000000LL;

std::optional<TMoney> StoredMoney(qint64 stored) {
    // Units are 1/10000, so the limit is 10^14 and the largest amount let through is
    // 99999999999999.9999, with 14 integer digits.
    if (stored >= kStoredLimit || stored <= -kStoredLimit) return std::nullopt;
    return TMoney::FromUnits(stored);
}
}  // namespace

bool AmountToCents(double value, qint64& cents) {
    cents = 0;
    // the amount as the NUMERIC(15,4) column holds it, not the binary double
    const std::optional<TMoney> amount = TMoney::FromDouble(value, TRounding::HalfUp);
    if (!amount) return false;
    // This is a second rounding, made on the four-decimal value: 1.00496 is first held as 1.0050
    // and then gives 101 cents, where rounding it once would give 100.
    cents = amount->Scaled(2, TRounding::HalfUp);
    return true;
}

bool StoredAmountToCents(qint64 stored, qint64& cents) {
    cents = 0;
    const std::optional<TMoney> amount = StoredMoney(stored);
    if (!amount) return false;
    cents = amount->Scaled(2, TRounding::HalfUp);
    return true;
}

void TFixedWidthRecord::Fault(int field, const QString& reason) { faults_.push_back({field, reason}); }

// A text longer than the field keeps its first characters when left-aligned and its last ones when
// right-aligned: "12345" in a width of 3 gives "123" or "345". A width of zero or less appends
// nothing.
void TFixedWidthRecord::Put(const QString& text, int width, QChar fill, bool left) {
    if (width <= 0) return;
    // written in place: a bank file of thousands of records makes no temporaries per field
    const qsizetype n = std::min<qsizetype>(text.size(), width);
    const qsizetype at = line_.size();
    line_.resize(at + width);
    // Taken after the resize, which may move the buffer; a pointer from before it could dangle.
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
    // Tested before Code, which would report the '-' as a character that is not a digit instead of
    // as a negative value.
    if (digitsOrEmpty.startsWith(QChar('-'))) {
        Fault(field, kNegativeValueReason);
        Put(QString(), width, QChar('0'), false);
        return;
    }
    Code(field, digitsOrEmpty, width);
}

void TFixedWidthRecord::Code(int field, const QString& code, int width) {
    // Digits are checked before the width, so "12A4" in a width of 3 gives one fault, the
    // non-numeric one.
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
    Amount(field, TMoney::FromDouble(value, TRounding::HalfUp), width, style);
}

void TFixedWidthRecord::StoredAmount(int field, qint64 stored, int width, TAmountStyle style) {
    Amount(field, StoredMoney(stored), width, style);
}

void TFixedWidthRecord::Amount(int field, std::optional<TMoney> value, int width, TAmountStyle style) {
    const QChar mark = style == TAmountStyle::DecimalComma ? QChar(',') : QChar();
    std::optional<QString> text;
    if (value) text = value->FieldText(width, 2, TRounding::HalfUp, mark);
    // The sign is judged on the rounded cents, so -0.004 is not negative while -0.01 is. A missing
    // amount has no sign to test and falls to the width reason below.
    if (value && !text && value->Scaled(2, TRounding::HalfUp) < 0) {
        Fault(field, kNegativeValueReason);
        Put(QString(), width, QChar('0'), false);
    } else if (!text) {
        Fault(field, ExceedsWidthReason(width));
        Put(QString(), width, QChar('0'), false);
    } else {
        Put(*text, width, QChar('0'), false);
    }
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
    // No width is checked or padded here: the text must already have the exact length of its
    // field, or all later fields move.
    line_ += text;
}

void TFixedWidthRecord::Raw(int field, const QString& text, int width, const QString& fault) {
    // Unlike the checked fields, a fault here does not blank the value; the text is still written,
    // right-aligned over zeros.
    if (!fault.isEmpty()) Fault(field, fault);
    Put(text, width, QChar('0'), false);
}

}  // namespace tarvelo
