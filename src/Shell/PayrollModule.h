#pragma once
// The payroll module: the menus "Tablas", "Liquidación", "AFIP", "Pagos" and
// "Reportes", the "Estandar" toolbar group, the voucher-layout and maintenance entries
// under "Archivo" and the chat entry. Its initialization names the program in the
// main window's caption.
#include "Framework/Modules/SystemModule.h"
#include "Shell/DatabaseMaintenance.h"

namespace tarvelo {

class TfrmEditorComprobante;

class TdmTarvelo : public TSystemModule {
    Q_OBJECT
public:
    explicit TdmTarvelo(TSystemModuleItem* item);

    void InitializeModule() override;
    void RegisterActions() override;

    // The designer openers (one per voucher class) go through this one: an open designer
    // comes to the front; otherwise a new one docks on the voucher of database index 1.
    TfrmEditorComprobante* OpenVoucherDesigner(const QString& voucherClass, const QString& text);
    void EliminarNumeradoresDuplicados();
    void EliminarTodosBorrados();
    // Purges one table in its own transaction; the rows removed, -1 when it failed.
    qint64 eliminarBorrados(const QString& tableName);
    void EliminarEmpleadosBorrados();
    void EliminarConceptosBorrados();
    void EliminarLiquidacionesBorradas();
    void EliminarLiquidacionesF931Borradas();
    void EliminarLiquidacionesLSDBorradas();
    void EliminarOrdenesDePagoDeHaberesBorradas();
    void IrAChat();
    // This computer's printer for each document role, in the edit window (its rows are
    // made on first use); for the holders of task 22 and the administrators.
    void ImpresorasDelEquipo();

    // The voucher designers reachable by name: method, voucher class, text.
    struct TDesigner {
        const char* method;
        const char* voucherClass;
        const char* text;
    };
    static const QList<TDesigner>& Designers();

private:
    void AcquireSelf();
    // The purge and repair are kept for the administrators; false (and the box) otherwise.
    bool AllowedToRepair();
    // A one-transaction purge of `tables`; the box lists the counts joined by `words`.
    void PurgeGroup(const QList<TPurgeTable>& tables, const QStringList& words);
};

}  // namespace tarvelo
