/*
 * Declares two linked classes and fills their tables, so that the browse benchmarks load the same
 * known list. The classes describe table, columns and totals through their properties; Fill then
 * writes straight SQL against those tables, which must already have been created from the classes.
 * Its values follow from the row number alone, so a benchmark can work out any cell again without
 * reading it.
 */
#pragma once
// The list the browse benchmarks load: movements (text, integer, money, a document
// number, date, boolean, code, one reference, a sum and a count) of fifty branches.
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Data/SystemData.h"

namespace tarvelo::bench {

// Shared by both classes. The letters pair with the labels in order, A with Activo and D with
// Borrado. Fill writes only A, so the benchmarks' filter ESTADO <> 'D' keeps each row.
inline void DeclareEstado(TSystemObject* o) {
    o->AddStringCodeProperty(QStringLiteral("ESTADO"), QStringLiteral("AD"),
                             {QStringLiteral("Activo"), QStringLiteral("Borrado")}, TValue(QStringLiteral("A")))
        ->Visible = false;
}

class TbSucursal : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TbSucursal, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Sucursal");
        TableName = QStringLiteral("B_SUCURSALES");
        DisplayFields = QStringLiteral("NOMBRE");
        AddStringProperty(QStringLiteral("NOMBRE"), 50);
        DeclareEstado(this);
    }
};

class TbMovimiento : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TbMovimiento, TSystemObject)
public:
    // The order matters: BrowseExportBench rebuilds its cells in this sequence.
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Movimiento");
        TableName = QStringLiteral("B_MOVIMIENTOS");
        DisplayFields = QStringLiteral("DETALLE");
        AddStringProperty(QStringLiteral("DETALLE"), 50);
        AddIntegerProperty(QStringLiteral("NUMERO"));
        AddDoubleProperty(QStringLiteral("IMPORTE"), 3);
        AddDoubleProperty(QStringLiteral("COMPROBANTE"), 8);
        AddDateProperty(QStringLiteral("FECHA"));
        AddBooleanProperty(QStringLiteral("CONCILIADO"));
        AddStringCodeProperty(QStringLiteral("TIPO"), QStringLiteral("DC"),
                              {QStringLiteral("Débito"), QStringLiteral("Crédito")});
        AddLinkedObjectProperty(QStringLiteral("SUCURSAL"), TbSucursal::StaticClass());
        DeclareEstado(this);
        AddSumary(QStringLiteral("IMPORTE"), skSum);
        AddSumary(QStringLiteral("DETALLE"), skCount);
    }
};

inline void Fill(TSystemDataManager& m, int rows) {
    TSystemData* d = m.AcquireData(0);
    for (int i = 0; i < 50; ++i)
        d->ExecDts(0,
                   QStringLiteral("INSERT INTO B_SUCURSALES (UUID, NOMBRE, ESTADO) VALUES ('S%1', 'Sucursal %1', 'A')")
                       .arg(i));
    d->SetSQL(
        1, QStringLiteral("INSERT INTO B_MOVIMIENTOS (UUID, DETALLE, NUMERO, IMPORTE, COMPROBANTE, FECHA, "
                          "CONCILIADO, TIPO, SUCURSAL, ESTADO) VALUES (:U, :D, :N, :I, :C, '2024-03-01', 'F', 'D', :S, "
                          "'A')"));
    // Set 1 keeps its text while only the parameters change, and they are numbered by their place
    // in the INSERT: 0 is :U, 5 is :S.
    for (int i = 0; i < rows; ++i) {
        d->SetParamString(1, 0, QStringLiteral("M%1").arg(i));
        d->SetParamString(1, 1, QStringLiteral("Movimiento número %1").arg(i));
        d->SetParamFloat(1, 2, i);
        // Scatters the amounts so that sorting by them has work to do: row 1 gets 7919 / 7 - 5000,
        // about -3868.71. The product stays within an int up to some 271,000 rows.
        d->SetParamFloat(1, 3, ((i * 7919) % 100000) / 7.0 - 5000);
        d->SetParamFloat(1, 4, 100000000.0 + i);
        d->SetParamString(1, 5, QStringLiteral("S%1").arg(i % 50));
        d->ExecuteDts(1);
    }
    d->Commit();
    m.ReleaseData(d);
}

}  // namespace tarvelo::bench
