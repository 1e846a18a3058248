#pragma once
// What the tests of runs, slips and attendance share: the calculation's classes
// registered with the model's, a start's structure check, a fixed clock and small
// builders of companies and employees.
#include <QString>
#include <QStringList>

#include "Framework/Core/ObjectFactory.h"
#include "Payroll/Calculation/PayrollCalculation.h"
#include "Payroll/Model/ReferenceTablesSupport.h"
#include "Platform/Base/Clock.h"
#include "Platform/Base/DateTime.h"
#include "support/TestDatabase.h"

namespace tarvelo::test {

inline void RegisterCalculationOnce() {
    RegisterProgramClassesOnce();
    RegisterPayrollCalculationClasses();
}

// One program start's structure check with the calculation's classes.
inline void RunCalculationStructureCheck() {
    RegisterCalculationOnce();
    RunStructureCheck();
}

// The program's clock fixed for a scope.
class TFixedClock {
public:
    explicit TFixedClock(TDateTime now) { TClock::SetFixed(now); }
    ~TFixedClock() { TClock::Reset(); }
    void Set(TDateTime now) { TClock::SetFixed(now); }
};

// Index name, 'A' or 'D' and its columns, as the catalogue has them.
inline QString IndexesText(TTestDatabase& db, const QString& table) {
    const QStringList rows = db.Column(
        QStringLiteral("SELECT TRIM(I.RDB$INDEX_NAME) || ' ' || IIF(I.RDB$INDEX_TYPE = 1, 'D', 'A') || ' ' || "
                       "TRIM(S.RDB$FIELD_NAME) FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = "
                       "I.RDB$INDEX_NAME WHERE I.RDB$RELATION_NAME = '") +
        table +
        QStringLiteral("' AND I.RDB$INDEX_NAME NOT STARTING WITH 'RDB$' ORDER BY I.RDB$INDEX_NAME, "
                       "S.RDB$FIELD_POSITION"));
    QStringList indexes;
    QString last;
    for (const QString& row : rows) {
        const QStringList parts = row.split(QChar(' '));
        if (parts[0] != last)
            indexes << parts[0] + QChar(' ') + parts[1] + parts[2];
        else
            indexes.last() += QChar(',') + parts[2];
        last = parts[0];
    }
    return indexes.join(QChar(' '));
}

// Rows inserted as the company windows would leave them.
inline void InsertBanco(TTestDatabase& db, const QString& uuid) {
    db.Exec(QStringLiteral("INSERT INTO BANCOS (UUID, NUMERO, DESCRIPCION, ESTADO) VALUES ('%1', 1, 'Banco %1', 'A')")
                .arg(uuid));
}
inline void InsertEmpresa(TTestDatabase& db, const QString& uuid, const QString& cuentaPrincipal,
                          const QString& estado = QStringLiteral("A")) {
    db.Exec(QStringLiteral("INSERT INTO EMPRESAS (UUID, NOMBRE, DIRECCION, POSTAL, CUIT, ESTADO, CUENTA_PRINCIPAL) "
                           "VALUES ('%1', 'Empresa %1', 'Calle 1', '1000', '20-12345678-6', '%2', %3)")
                .arg(uuid, estado,
                     cuentaPrincipal.isEmpty() ? QStringLiteral("NULL") : QChar('\'') + cuentaPrincipal + QChar('\'')));
}
inline void InsertCuenta(TTestDatabase& db, const QString& uuid, const QString& empresa, const QString& banco,
                         const QString& estado = QStringLiteral("A")) {
    db.Exec(
        QStringLiteral("INSERT INTO EMPRESAS_CUENTAS_BANCARIAS (UUID, EMPRESA, BANCO, NUMERO_CUENTA, ORDEN, ESTADO) "
                       "VALUES ('%1', '%2', '%3', '123', 1, '%4')")
            .arg(uuid, empresa, banco, estado));
}
inline void InsertPersonal(TTestDatabase& db, const QString& uuid, bool aplicaGanancias) {
    db.Exec(QStringLiteral("INSERT INTO EMPLEADOS (UUID, LEGAJO, NOMBRE, ESTADO, APLICA_GANANCIAS) VALUES ('%1', '1', "
                           "'Empleado %1', 'A', %2)")
                .arg(uuid, aplicaGanancias ? QStringLiteral("'T'") : QStringLiteral("'F'")));
}
// A moment of 2025, as the attendance and punch fixtures write them.
inline TDateTime At(int day, int month, int hour, int minute, int second = 0, int ms = 0) {
    return EncodeDate(2025, month, day) + EncodeTime(hour, minute, second, ms);
}

}  // namespace tarvelo::test
