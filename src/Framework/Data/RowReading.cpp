#include "Framework/Data/RowReading.h"

#include "Framework/Core/SqlText.h"

namespace tarvelo {

QString ColumnaClave(TSystemData& data, int n, int column) { return data.FieldAsString(n, column).trimmed(); }

bool ColumnaLogica(TSystemData& data, int n, int column) {
    return data.FieldAsString(n, column).trimmed() == QLatin1String("T");
}

qint64 ColumnaEscalada(TSystemData& data, int n, int column) {
    const TFbValue* v = data.GetDataSet(n).Field(column);
    if (!v || v->IsNull()) return 0;
    // a NUMERIC column arrives scaled: taken as it is, without going through a double
    if (v->type == TFbValue::Integer && v->scale <= 0 && v->scale >= -4) {
        qint64 scaled = v->integer;
        for (int k = v->scale; k > -4; --k) scaled *= 10;
        return scaled;
    }
    qint64 scaled = 0;
    SqlScaledValue(data.FieldAsFloat(n, column), 4, scaled);
    return scaled;
}

qint64 ColumnaEntera(TSystemData& data, int n, int column) {
    return data.FieldIsNull(n, column) ? 0 : data.FieldAsInteger(n, column);
}

}  // namespace tarvelo
