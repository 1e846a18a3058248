/*
 * Runs the Firebird DDL that gives a TBaseComercialPrueba its tables for collections and payments.
 * A fixture enters by one of two ways: TablasTesoreria makes the city and person tables first,
 * while TablasTesoreriaJuntoAVentas expects them to exist already. Both end in the same table
 * creation, and ColumnaTesoreria widens the shared tables without failing on a column that is
 * already there. No rows are inserted here.
 */
#pragma once
// The treasury tables of the test commercial database: collections and payments with
// their applied documents and values, withholdings and funds movements, exactly the
// columns the money documents and the designer's document lookup read; and the columns
// those prints read of the persons and cities beyond what the sales prints read.
#include "Vouchers/Commercial/BaseComercialPrueba.h"

namespace tarvelo::test {

// Adds `column` to `table` unless the table already has it (another group may add it too).
inline void ColumnaTesoreria(TBaseComercialPrueba& b, const char* table, const char* column, const char* type) {
    // Firebird takes no DDL directly inside a PSQL block, so the ALTER TABLE goes through EXECUTE
    // STATEMENT as a string. The system tables hold unquoted names in upper case, so a name passed
    // in lower case would not be found and the ADD would be tried again. The type lands inside a
    // quoted literal and must not contain an apostrophe.
    b.Exec(QStringLiteral("EXECUTE BLOCK AS BEGIN IF (NOT EXISTS(SELECT 1 FROM RDB$RELATION_FIELDS WHERE "
                          "RDB$RELATION_NAME = '%1' AND TRIM(RDB$FIELD_NAME) = '%2')) THEN EXECUTE STATEMENT "
                          "'ALTER TABLE %1 ADD %2 %3'; END")
               .arg(QString::fromLatin1(table), QString::fromLatin1(column), QString::fromLatin1(type)));
}

// The treasury tables beside the sales ones, which made the persons and cities.
inline void TablasTesoreriaJuntoAVentas(TBaseComercialPrueba& b) {
    // CIUDADES and PERSONAS must exist by now, since ALTER TABLE fails on a missing table.
    ColumnaTesoreria(b, "CIUDADES", "DESCRIPCION", "VARCHAR(60)");
    ColumnaTesoreria(b, "PERSONAS", "IB_BSAS_RETENER", "CHAR(1)");
    ColumnaTesoreria(b, "PERSONAS", "CONCEPTO_DE_COMPRA", "VARCHAR(20)");
    // Collections and payments differ in one header column, the total, so its name is the
    // placeholder %1.
    const char* const kCabecera =
        "UUID VARCHAR(38) NOT NULL PRIMARY KEY, NUMERO NUMERIC(15,0), NUMERO_OFICIAL NUMERIC(15,0), "
        "FECHA_HORA TIMESTAMP, DIAS_DE_EXCESO INTEGER, RESPONSABLE VARCHAR(38), %1 NUMERIC(18,2), "
        "TOTAL_APLICADO NUMERIC(18,2), DESCRIPCION VARCHAR(100), NOTA BLOB SUB_TYPE TEXT, ESTADO CHAR(1)";
    b.Tabla(QStringLiteral("COBRANZAS"), QString::fromLatin1(kCabecera).arg(QStringLiteral("TOTAL_COBRADO")));
    b.Tabla(QStringLiteral("PAGOS"), QString::fromLatin1(kCabecera).arg(QStringLiteral("TOTAL_PAGADO")));
    b.Tabla("COBRANZAS_APLICADO",
            "COBRANZA VARCHAR(38), DESCRIPCION VARCHAR(100), FECHA_VENCIMIENTO DATE, IMPORTE NUMERIC(18,2), "
            "COBRADO NUMERIC(18,2), INTERES NUMERIC(18,2), A_PAGAR NUMERIC(18,2), APLICADO NUMERIC(18,2), "
            "REGISTRO VARCHAR(38), TIPO VARCHAR(2), ESTADO CHAR(1)");
    // The values of a collection carry their own UUID key; most of the payment tables further down
    // do without one and hang from PAGO alone.
    for (const char* t : {"COBRANZAS_EFECTIVO", "COBRANZAS_BILLETE", "COBRANZAS_TARJETAS", "COBRANZAS_TRANSFERENCIAS",
                          "COBRANZAS_BONIFICACION", "COBRANZAS_RETENCIONES", "COBRANZAS_CONCEPTO"})
        b.Tabla(t,
                "UUID VARCHAR(38) NOT NULL PRIMARY KEY, COBRANZA VARCHAR(38), DESCRIPCION VARCHAR(100), "
                "IMPORTE NUMERIC(18,2), ESTADO CHAR(1)");
    b.Tabla("COBRANZAS_CHEQUES",
            "UUID VARCHAR(38) NOT NULL PRIMARY KEY, COBRANZA VARCHAR(38), DESCRIPCION VARCHAR(100), "
            "IMPORTE NUMERIC(18,2), VENCIMIENTO DATE, ESTADO CHAR(1)");
    b.Tabla(
        "PAGOS_APLICADO",
        "PAGO VARCHAR(38), DESCRIPCION VARCHAR(100), FECHA_VENCIMIENTO DATE, IMPORTE NUMERIC(18,2), "
        "PAGADO NUMERIC(18,2), INTERES NUMERIC(18,2), A_PAGAR NUMERIC(18,2), APLICADO NUMERIC(18,2), ESTADO CHAR(1)");
    for (const char* t : {"PAGOS_EFECTIVO", "PAGOS_BILLETE", "PAGOS_BONIFICACION", "PAGOS_DEPOSITO_EFVO",
                          "PAGOS_PERCEPCIONES", "PAGOS_TARJETA_CRED", "PAGOS_CONCEPTO"})
        b.Tabla(t,
                "PAGO VARCHAR(38), DESCRIPCION VARCHAR(100), FECHA_HORA_PAGO TIMESTAMP, IMPORTE NUMERIC(18,2), "
                "ESTADO CHAR(1)");
    b.Tabla("PAGOS_CHEQUES",
            "PAGO VARCHAR(38), DESCRIPCION VARCHAR(100), VENCIMIENTO DATE, IMPORTE NUMERIC(18,2), ESTADO CHAR(1)");
    b.Tabla("PAGOS_TRANSFERENCIAS",
            "PAGO VARCHAR(38), DESCRIPCION VARCHAR(100), FECHA DATE, IMPORTE NUMERIC(18,2), ESTADO CHAR(1)");
    // Has no amount column: the row points through CHEQUE to another record.
    b.Tabla("PAGOS_CHEQUES_TERCEROS", "PAGO VARCHAR(38), CHEQUE VARCHAR(38), DESCRIPCION VARCHAR(100), ESTADO CHAR(1)");
    // Keyed by UUID because a withholding is printed as a document of its own, the certificates
    // being vouchers over this table.
    b.Tabla(
        "PAGOS_RETENCIONES",
        "UUID VARCHAR(38) NOT NULL PRIMARY KEY, PAGO VARCHAR(38), DESCRIPCION VARCHAR(100), FECHA_CERTIFICADO DATE, "
        "NUMERO_CERTIFICADO NUMERIC(15,0), BASE NUMERIC(18,2), ALICUOTA NUMERIC(15,2), IMPORTE NUMERIC(18,2), "
        "ESTADO CHAR(1)");
    b.Tabla("FONDOS_MOVIMIENTOS",
            "UUID VARCHAR(38) NOT NULL PRIMARY KEY, NUMERO NUMERIC(15,0), FECHA_HORA TIMESTAMP, FECHA_CONTABLE DATE, "
            "IMPORTE NUMERIC(18,2), TITULO VARCHAR(100), OBSERVACIONES BLOB SUB_TYPE TEXT, ESTADO CHAR(1)");
}

// For a database without the sales tables. The order matters, as the last call alters what the
// first two create.
inline void TablasTesoreria(TBaseComercialPrueba& b) {
    b.TablasGeografia();
    b.TablasPersonas();
    TablasTesoreriaJuntoAVentas(b);
}

}  // namespace tarvelo::test
