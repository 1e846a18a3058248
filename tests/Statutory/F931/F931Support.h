#pragma once
// What the F.931 tests share: the classes registered with the program's, a start's
// structure check, a fixture company with its codes, employees, payroll runs and pay
// slips inserted as the windows and the generation would leave them, and slips as text.
#include <QString>
#include <QStringList>
#include <map>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/SqlText.h"
#include "Payroll/Calculation/CalculationSupport.h"
#include "Statutory/F931/F931.h"
#include "Statutory/F931/LiquidacionF931.h"
#include "Statutory/F931/ReciboSueldoF931.h"
#include "support/TestDatabase.h"

namespace tarvelo::test {

inline void RegisterF931Once() {
    RegisterCalculationOnce();
    RegisterF931Classes();
}

inline void RunF931StructureCheck() {
    RegisterF931Once();
    RunStructureCheck();
}

inline QString Quoted(const QString& text) {
    return text.isNull() ? QStringLiteral("NULL")
                         : QChar('\'') + QString(text).replace(QChar('\''), QStringLiteral("''")) + QChar('\'');
}

// A code row of an agency table (SITUACIONES, CONDICIONES, ...).
inline void InsertCodigo(TTestDatabase& db, const QString& table, const QString& uuid, const QString& codigo,
                         const QString& descripcion = QString()) {
    const QString extra = table == QLatin1String("ZONAS") ? QStringLiteral(", PROVINCIA") : QString();
    const QString extraValue = table == QLatin1String("ZONAS") ? QStringLiteral(", 'PROV'") : QString();
    db.Exec(QStringLiteral("INSERT INTO %1 (UUID, CODIGO, DESCRIPCION, ESTADO%2) VALUES (%3, %4, %5, 'A'%6)")
                .arg(table, extra, Quoted(uuid), Quoted(codigo),
                     Quoted(descripcion.isEmpty() ? QStringLiteral("Código ") + codigo : descripcion), extraValue));
}

// An employee: column -> SQL literal, over the defaults of an active employee.
inline void InsertEmpleado(TTestDatabase& db, const QString& uuid, const QString& legajo, const QString& nombre,
                           const std::map<QString, QString>& values = {}) {
    std::map<QString, QString> v = {{"UUID", Quoted(uuid)},     {"LEGAJO", Quoted(legajo)}, {"NOMBRE", Quoted(nombre)},
                                    {"ESTADO", "'A'"},          {"TIPO_HORARIO", "'D'"},    {"ESTADO_CIVIL", "'S'"},
                                    {"CUIL", "'20-12345678-6'"}};
    for (const auto& [k, value] : values) v[k] = value;
    QStringList columns, literals;
    for (const auto& [k, value] : v) columns << k, literals << value;
    db.Exec(QStringLiteral("INSERT INTO EMPLEADOS (%1) VALUES (%2)").arg(columns.join(", "), literals.join(", ")));
}

inline void InsertFamiliar(TTestDatabase& db, const QString& uuid, const QString& personal, const QString& parentezco,
                           bool aCargo, bool adherente, const QString& estado = QStringLiteral("A")) {
    db.Exec(QStringLiteral("INSERT INTO EMPLEADOS_FAMILIARES (UUID, PERSONAL, NOMBRE, PARENTEZCO, A_CARGO, ADHERENTE, "
                           "ESTADO) VALUES ('%1', '%2', 'Familiar %1', '%3', '%4', '%5', '%6')")
                .arg(uuid, personal, parentezco, aCargo ? "T" : "F", adherente ? "T" : "F", estado));
}

// A payroll run of a company stamped at `fecha` (day number with time of day).
inline void InsertLiquidacion(TTestDatabase& db, const QString& uuid, const QString& empresa, TDateTime fecha,
                              const QString& tipo = QStringLiteral("M"), const QString& estado = QStringLiteral("A")) {
    db.Exec(QStringLiteral("INSERT INTO LIQUIDACIONES (UUID, EMPRESA, FECHA_LIQUIDACION, TIPO, ESTADO) VALUES ('%1', "
                           "'%2', %3, '%4', '%5')")
                .arg(uuid, empresa, SqlDateTime(fecha), tipo, estado));
}

// A pay slip: column -> SQL literal.
inline void InsertRecibo(TTestDatabase& db, const QString& uuid, const QString& liquidacion, const QString& personal,
                         const std::map<QString, QString>& values = {}, const QString& estado = QStringLiteral("A")) {
    std::map<QString, QString> v = {{"UUID", Quoted(uuid)},
                                    {"LIQUIDACION", Quoted(liquidacion)},
                                    {"PERSONAL", Quoted(personal)},
                                    {"ESTADO", Quoted(estado)}};
    for (const auto& [k, value] : values) v[k] = value;
    QStringList columns, literals;
    for (const auto& [k, value] : v) columns << k, literals << value;
    db.Exec(QStringLiteral("INSERT INTO LIQ_RECIBOS (%1) VALUES (%2)").arg(columns.join(", "), literals.join(", ")));
}

// Every value of a slip but its key and run link: "NAME=value" with NULL, links as UUIDs.
inline QString SlipText(const TReciboSueldoF931& slip) {
    QStringList parts;
    for (int i = TReciboSueldoF931::iPersonal; i < slip.PropertyCount(); ++i) {
        TSystemProperty* p = slip.PropertyByIndex(i);
        QString text;
        if (auto* link = dynamic_cast<TLinkedObjectProperty*>(p)) {
            text = link->GetLinkedUuid().trimmed();
            if (text.isEmpty()) text = QStringLiteral("-");
        } else if (auto* b = dynamic_cast<TBasicProperty*>(p)) {
            if (b->IsNull())
                text = QStringLiteral("NULL");
            else if (p->Kind == pkBoolean)
                text = b->GetAsBoolean() ? QStringLiteral("T") : QStringLiteral("F");
            else if (p->Kind == pkDouble)
                text = QString::number(b->GetAsFloat(), 'f', 4);
            else
                text = b->GetAsString();
        }
        parts << p->Name + QChar('=') + text;
    }
    return parts.join(QChar(' '));
}

}  // namespace tarvelo::test
