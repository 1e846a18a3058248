/*
 * Converts single columns of a data set's current row into keys, flags, amounts and whole numbers,
 * with a fixed result for NULL.
 */
#include "Framework/Data/RowReading.h"

namespace tarvelo {

QString ColumnaClave(TSystemData& data, int n, int column) { return data.FieldAsString(n, column).trimmed(); }

bool ColumnaLogica(TSystemData& data, int n, int column) {
    return data.FieldAsString(n, column).trimmed() == QLatin1String("T");
}

TMoney ColumnaImporte(TSystemData& data, int n, int column) {
    const TFbValue* v = data.GetDataSet(n).Field(column);
    if (!v || v->IsNull()) return TMoney();
    // a NUMERIC column arrives scaled: taken as it is, without going through a double
    if (v->type == TFbValue::Integer && v->scale <= 0 && v->scale >= -TMoney::kDecimals)
        return TMoney::FromScaled(v->integer, -v->scale).value_or(TMoney());
    // Reached by doubles, texts and integers whose scale an amount cannot take as it is; these are
    // rounded, and a value that does not fit becomes a zero amount.
    return TMoney::FromDouble(data.FieldAsFloat(n, column), TRounding::HalfUp).value_or(TMoney());
}

qint64 ColumnaEntera(TSystemData& data, int n, int column) {
    return data.FieldIsNull(n, column) ? 0 : data.FieldAsInteger(n, column);
}

}  // namespace tarvelo
