/*
 * Builds INSERT statements from maps of column to SQL literal and runs them on a test database.
 * Each table helper fills a map of defaults; InsertRow lays the caller's values over it and sends
 * the statement. Text arguments go through Quoted, whereas overrides are pasted in as they stand,
 * so a caller quotes text itself. No parent row is created along the way: the UUIDs passed in are
 * what link slips to runs and lines to slips.
 */
#pragma once
// Payroll rows inserted as the windows and the payroll generation would leave them:
// employees, family members, runs, slips, concepts and slip lines, each with usual
// defaults that a test overrides column by column (values as SQL literals).
#include <QString>
#include <QStringList>
#include <map>

#include "support/TestDatabase.h"

namespace tarvelo::test {

// A null string becomes the keyword NULL, while an empty one becomes ''. Inner quotes are doubled,
// so it's gives 'it''s'.
inline QString Quoted(const QString& text) {
    return text.isNull() ? QStringLiteral("NULL")
                         : QChar('\'') + QString(text).replace(QChar('\''), QStringLiteral("''")) + QChar('\'');
}

using TRow = std::map<QString, QString>;  // column -> SQL literal

// One row: the defaults given, overridden by `values`.
inline void InsertRow(TTestDatabase& db, const QString& table, TRow defaults, const TRow& values) {
    // An override replaces a default or adds a column the defaults lack. It cannot remove a
    // column, only set it to NULL.
    for (const auto& [k, value] : values) defaults[k] = value;
    QStringList columns, literals;
    // Both lists grow in the same pass, which keeps the nth literal under the nth column.
    for (const auto& [k, value] : defaults) columns << k, literals << value;
    // The three-argument arg substitutes in a single pass, so a value that contains %1 is not
    // taken for a placeholder.
    db.Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(", "), literals.join(", ")));
}

// A code row of an agency table (SITUACIONES, CONDICIONES, ...).
inline void InsertCodigo(TTestDatabase& db, const QString& table, const QString& uuid, const QString& codigo) {
    TRow row = {{"UUID", Quoted(uuid)},
                {"CODIGO", Quoted(codigo)},
                {"DESCRIPCION", Quoted("Código " + codigo)},
                {"ESTADO", "'A'"}};
    // The comparison is case-sensitive: "zonas" would be inserted without PROVINCIA.
    if (table == QLatin1String("ZONAS")) row["PROVINCIA"] = "'PROV'";
    InsertRow(db, table, row, {});
}

// Employees share one CUIL unless `values` replaces it, so a test that tells people apart by it
// must pass its own.
inline void InsertEmpleado(TTestDatabase& db, const QString& uuid, const QString& legajo, const QString& nombre,
                           const TRow& values = {}) {
    InsertRow(db, "EMPLEADOS",
              {{"UUID", Quoted(uuid)},
               {"LEGAJO", Quoted(legajo)},
               {"NOMBRE", Quoted(nombre)},
               {"ESTADO", "'A'"},
               {"TIPO_HORARIO", "'D'"},
               {"ESTADO_CIVIL", "'S'"},
               {"CUIL", "'20-12345678-6'"}},
              values);
}

// There is no override map here, so the row holds just these seven columns.
inline void InsertFamiliar(TTestDatabase& db, const QString& uuid, const QString& personal, const QString& parentezco,
                           bool aCargo, bool adherente, const QString& estado = QStringLiteral("A")) {
    InsertRow(db, "EMPLEADOS_FAMILIARES",
              {{"UUID", Quoted(uuid)},
               {"PERSONAL", Quoted(personal)},
               {"NOMBRE", Quoted("Familiar " + uuid)},
               {"PARENTEZCO", Quoted(parentezco)},
               {"A_CARGO", aCargo ? "'T'" : "'F'"},
               {"ADHERENTE", adherente ? "'T'" : "'F'"},
               {"ESTADO", Quoted(estado)}},
              {});
}

// A payroll run of a company.
inline void InsertLiquidacion(TTestDatabase& db, const QString& uuid, const QString& empresa, const TRow& values = {}) {
    // The period and number are bare numeric literals, so overriding them needs no quotes, unlike
    // the dates and the one-letter codes.
    InsertRow(db, "LIQUIDACIONES",
              {{"UUID", Quoted(uuid)},
               {"EMPRESA", Quoted(empresa)},
               {"FECHA_LIQUIDACION", "'2020-01-31'"},
               {"FECHA_PAGO", "'2020-02-04'"},
               {"TIPO", "'M'"},
               {"TIPO_EMPLEADOS", "'T'"},
               {"PERIODO_ANO", "2020"},
               {"PERIODO_MES", "1"},
               {"NUMERO", "1"},
               {"ESTADO", "'A'"}},
              values);
}

inline void InsertRecibo(TTestDatabase& db, const QString& uuid, const QString& liquidacion, const QString& personal,
                         const TRow& values = {}) {
    InsertRow(db, "LIQ_RECIBOS",
              {{"UUID", Quoted(uuid)},
               {"LIQUIDACION", Quoted(liquidacion)},
               {"PERSONAL", Quoted(personal)},
               {"ESTADO", "'A'"}},
              values);
}

inline void InsertConcepto(TTestDatabase& db, const QString& uuid, const QString& codigo, const QString& tipo,
                           const TRow& values = {}) {
    // ID and DESCRIPCION derive from the code: "100" gives 'C100' and 'Concepto 100'.
    InsertRow(db, "CONCEPTOS",
              {{"UUID", Quoted(uuid)},
               {"CODIGO", Quoted(codigo)},
               {"ID", Quoted("C" + codigo)},
               {"DESCRIPCION", Quoted("Concepto " + codigo)},
               {"TIPO", Quoted(tipo)},
               {"ESTADO", "'A'"}},
              values);
}

inline void InsertDetalle(TTestDatabase& db, const QString& uuid, const QString& recibo, const QString& concepto,
                          const TRow& values = {}) {
    InsertRow(db, "LIQ_RECIBOS_DETALLE",
              {{"UUID", Quoted(uuid)}, {"RECIBO", Quoted(recibo)}, {"CONCEPTO", Quoted(concepto)}, {"ESTADO", "'A'"}},
              values);
}

}  // namespace tarvelo::test
