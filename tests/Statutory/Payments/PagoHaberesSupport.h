#pragma once
// What the payment order tests share: the classes registered with the program's, a
// start's structure check, and a small payroll (company, banks, employees with their
// accounts, a run with its slips) inserted as the windows and the generation leave it.
#include <QString>
#include <QStringList>
#include <map>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/SqlText.h"
#include "Payroll/Calculation/CalculationSupport.h"
#include "Statutory/Payments/OrdenDePagoDeHaberes.h"
#include "Statutory/Payments/PagoHaberes.h"
#include "support/TestDatabase.h"

namespace tarvelo::test {

inline void RegisterPaymentsOnce() {
    RegisterCalculationOnce();
    RegisterPaymentsClasses();
}

inline void RunPaymentsStructureCheck() {
    RegisterPaymentsOnce();
    RunStructureCheck();
}

inline QString Lit(const QString& text) {
    return text.isNull() ? QStringLiteral("NULL")
                         : QChar('\'') + QString(text).replace(QChar('\''), QStringLiteral("''")) + QChar('\'');
}

// INSERT of column -> SQL literal.
inline void InsertRow(TTestDatabase& db, const QString& table, const std::map<QString, QString>& values) {
    QStringList columns, literals;
    for (const auto& [k, value] : values) columns << k, literals << value;
    db.Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(", "), literals.join(", ")));
}

// A bank "Banco <uuid>" with its branches "Sucursal <n>" (keys <uuid>-S<n>), and the
// account types CA "Caja de Ahorro" and CC "Cuenta Corriente".
inline void InsertBancoConSucursales(TTestDatabase& db, const QString& banco, int sucursales) {
    InsertRow(db, "BANCOS",
              {{"UUID", Lit(banco)}, {"NUMERO", "1"}, {"DESCRIPCION", Lit("Banco " + banco)}, {"ESTADO", "'A'"}});
    for (int n = 1; n <= sucursales; ++n)
        InsertRow(db, "BANCO_SUCURSAL",
                  {{"UUID", Lit(banco + "-S" + QString::number(n))},
                   {"BANCO", Lit(banco)},
                   {"NUMERO", QString::number(n)},
                   {"DESCRIPCION", Lit("Sucursal " + QString::number(n))},
                   {"ESTADO", "'A'"}});
}

inline void InsertTiposDeCuenta(TTestDatabase& db) {
    InsertRow(db, "BANCO_TIPO_CUENTA", {{"UUID", "'CA'"}, {"DESCRIPCION", "'Caja de Ahorro'"}, {"ESTADO", "'A'"}});
    InsertRow(db, "BANCO_TIPO_CUENTA", {{"UUID", "'CC'"}, {"DESCRIPCION", "'Cuenta Corriente'"}, {"ESTADO", "'A'"}});
}

// An active employee: column -> SQL literal over the defaults.
inline void InsertEmpleadoDePago(TTestDatabase& db, const QString& uuid, const QString& legajo, const QString& nombre,
                                 const QString& cuil = QStringLiteral("20-12345678-6"),
                                 const std::map<QString, QString>& values = {}) {
    std::map<QString, QString> v = {{"UUID", Lit(uuid)}, {"LEGAJO", Lit(legajo)}, {"NOMBRE", Lit(nombre)},
                                    {"ESTADO", "'A'"},   {"TIPO_HORARIO", "'D'"}, {"ESTADO_CIVIL", "'S'"},
                                    {"CUIL", Lit(cuil)}};
    for (const auto& [k, value] : values) v[k] = value;
    InsertRow(db, "EMPLEADOS", v);
}

// An account of an employee; the principal one when `principal`.
inline void InsertCuentaDeEmpleado(TTestDatabase& db, const QString& uuid, const QString& personal,
                                   const QString& banco, const QString& sucursal, const QString& tipo,
                                   const QString& cbu, bool principal = true,
                                   const QString& estado = QStringLiteral("A")) {
    InsertRow(db, "EMPLEADOS_CUENTAS_BANCARIAS",
              {{"UUID", Lit(uuid)},
               {"PERSONAL", Lit(personal)},
               {"BANCO", Lit(banco)},
               {"SUCURSAL", Lit(sucursal)},
               {"TIPO_CUENTA", Lit(tipo)},
               {"NUMERO_CUENTA", Lit("N" + uuid)},
               {"ORDEN", "1"},
               {"CBU", Lit(cbu)},
               {"ESTADO", Lit(estado)},
               {"ACTIVO", principal ? "'T'" : "'F'"}});
}

inline void InsertLiquidacionDePago(TTestDatabase& db, const QString& uuid, const QString& empresa,
                                    const QString& estado = QStringLiteral("A")) {
    InsertRow(db, "LIQUIDACIONES",
              {{"UUID", Lit(uuid)},
               {"EMPRESA", Lit(empresa)},
               {"FECHA_LIQUIDACION", "'03/31/2025'"},
               {"TIPO", "'M'"},
               {"ESTADO", Lit(estado)},
               {"NUMERO", "1"}});
}

inline void InsertReciboDePago(TTestDatabase& db, const QString& uuid, const QString& liquidacion,
                               const QString& personal, double aPercibir, const QString& estado = QStringLiteral("A")) {
    InsertRow(db, "LIQ_RECIBOS",
              {{"UUID", Lit(uuid)},
               {"LIQUIDACION", Lit(liquidacion)},
               {"PERSONAL", Lit(personal)},
               {"A_PERCIBIR", SqlFloat(aPercibir)},
               {"ESTADO", Lit(estado)}});
}

// The cells of the data rows, "|"-joined per row, the hidden keys included.
inline QStringList RowsText(const TFilasPagoHaberes& filas) {
    QStringList rows;
    for (int r = 1; r < filas.RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < TFilasPagoHaberes::kColumnas; ++c) cells << filas.Cell(c, r);
        rows << cells.join(QChar('|'));
    }
    return rows;
}

}  // namespace tarvelo::test
