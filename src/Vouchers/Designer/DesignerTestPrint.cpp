#include "Vouchers/Designer/DesignerTestPrint.h"

#include <limits>

#include "Framework/Core/SqlText.h"
#include "Platform/Base/NumberText.h"
#include "Vouchers/Comprobante.h"

namespace tarvelo {

const QString TDesignerTestPrint::Title = QStringLiteral("Imprimir comprobante");
const QString TDesignerTestPrint::Prompt = QStringLiteral("Numero  (Ingrese 0 para Imprimir cualquiera):");
const QString TDesignerTestPrint::Default = QStringLiteral("0");

std::optional<int> TDesignerTestPrint::ReadNumber(const QString& Answer) {
    qint64 n = 0;
    if (!ReadWrittenInteger(Answer, n) || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return std::nullopt;
    // -1 is what an unreadable answer reads as: the operator is told so for both
    if (n == -1) return std::nullopt;
    return int(n);
}

TDesignerTestPrintLookup TDesignerTestPrint::Find(const TComprobante& Voucher, const QString& Answer) {
    const std::optional<int> number = ReadNumber(Answer);
    if (!number) return {QString(), QStringLiteral("No es un numero de comprobante valido.")};
    const QString letter = Voucher.Letter;
    // FIRST 1: only the first document is printed, whatever the table holds
    QString sql = QStringLiteral("SELECT FIRST 1 UUID FROM ") + Voucher.TableName;
    QString shown = sql;
    QStringList conditions, shownConditions;
    std::vector<TFbValue> params;
    if (*number > 0) {
        conditions << QStringLiteral("NUMERO = ?");
        shownConditions << QStringLiteral("NUMERO = ") + SqlFloat(*number);
        params.push_back(TFbValue::FromInteger(*number));
    }
    if (!letter.isEmpty()) {
        conditions << QStringLiteral("TIPO = ?");
        shownConditions << QStringLiteral("TIPO = ") + SqlQuoted(letter);
        params.push_back(TFbValue::FromText(letter));
    }
    // a deleted document is never printed as a sample; a table without ESTADO (some of a
    // sales system's) has none to leave out, and naming the column would fail the lookup
    std::vector<TFbRow> estado;
    const QString estadoSql = QStringLiteral(
        "SELECT FIRST 1 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? AND RDB$FIELD_NAME = 'ESTADO'");
    if (!Voucher.ReadDocuments(
            estadoSql, {TFbValue::FromText(Voucher.TableName.toUpper())}, [&] { return estadoSql; }, estado))
        return {};
    if (!estado.empty()) {
        const QString active = QStringLiteral("(ESTADO IS NULL OR ESTADO <> 'D')");
        conditions << active;
        shownConditions << active;
    }
    if (!conditions.isEmpty()) {
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
        shown += QStringLiteral(" WHERE ") + shownConditions.join(QStringLiteral(" AND "));
    }
    std::vector<TFbRow> rows;
    if (!Voucher.ReadDocuments(
            sql, params, [&] { return shown; }, rows))
        return {};
    if (rows.empty() || rows.front().empty() || rows.front().front().IsNull())
        return {QString(), QStringLiteral("No existe el comprobante con ese numero.")};
    return {rows.front().front().text.trimmed(), QString()};
}

}  // namespace tarvelo
