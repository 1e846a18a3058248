#pragma once
// The one writer of the fixed-width records the agency and the banks import (F.931,
// LSD, bank transfer). A record is built field by field; a value that cannot be
// written as the field asks (a negative amount, a number or code wider than its field,
// a code with other than digits) is refused: the field is written as zeros of its
// width, so the record keeps its layout, and the fault is kept for the caller, who
// refuses the whole file. Nothing is ever written longer than its field; texts are cut.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

#include "Platform/Base/Money.h"

namespace tarvelo {

// How an amount is written.
enum class TAmountStyle {
    DecimalComma,     // "000001234,50": two decimals after a ',' whatever the locale
    ImpliedDecimals,  // "00000123450": two implied decimals, no separator
};

// The kinds of field a record is made of.
enum class TFieldKind {
    Digits,    // a whole number or a numeric code, zero-filled on the left
    Amount,    // an amount, zero-filled on the left (see TAmountStyle)
    Text,      // left-aligned, blank-filled on the right, cut to the width
    Flag,      // "1" or "0"
    Constant,  // a fixed text
};

struct TFieldFault {
    int field = 0;   // the field's number in its layout (from 1)
    QString reason;  // "valor negativo", "excede el ancho de 12", "código no numérico"
};

// An amount as the database stores it (4 decimals, halves away from zero), then
// rounded to cents with halves away from zero. 1.005 gives 101; 0.1 + 0.2 gives 30;
// -0.004 gives 0. False for a value that is no finite number of at most 14 integer digits.
bool AmountToCents(double value, qint64& cents);
// The same from the stored value itself, in 1/10000. False from 10^18 on (as a double of
// 14 or more integer digits).
bool StoredAmountToCents(qint64 stored, qint64& cents);

class TFixedWidthRecord {
public:
    // A whole number, zero-filled to the width; negative or wider values are refused.
    void Number(int field, qint64 value, int width);
    // A NULL whole number is written as zeros.
    void Number(int field, const QString& digitsOrEmpty, int width);
    // A code of digits (an empty code is all zeros); other characters or more digits
    // than the width are refused.
    void Code(int field, const QString& code, int width);
    // An amount, rounded to cents with halves away from zero; below zero after rounding,
    // or wider than the width, is refused, and so is nullopt (no amount a column holds).
    void Amount(int field, std::optional<TMoney> value, int width, TAmountStyle style);
    // The same of a double as its column stores it (NULL as 0).
    void Amount(int field, double value, int width, TAmountStyle style);
    // The same of an amount given as stored, in 1/10000.
    void StoredAmount(int field, qint64 stored, int width, TAmountStyle style);
    // A text, left-aligned and blank-filled; longer texts are cut to the width.
    void Text(int field, const QString& text, int width);
    void Flag(int field, bool value);
    void Constant(int field, const QString& text);
    // A value the caller checked itself (a CUIT), written as given; a fault given is kept.
    void Raw(int field, const QString& text, int width, const QString& fault = QString());

    const QString& Line() const { return line_; }
    const std::vector<TFieldFault>& Faults() const { return faults_; }
    bool Ok() const { return faults_.empty(); }
    // The line in ISO 8859-1 (a character outside it becomes '?').
    QByteArray Latin1() const { return line_.toLatin1(); }

private:
    void Fault(int field, const QString& reason);
    void Put(const QString& text, int width, QChar fill, bool left);
    QString line_;
    std::vector<TFieldFault> faults_;
};

// The reason texts of the faults.
QString ExceedsWidthReason(int width);      // "excede el ancho de " + width
extern const QString kNegativeValueReason;  // "valor negativo"
extern const QString kNotNumericReason;     // "código no numérico"

}  // namespace tarvelo
