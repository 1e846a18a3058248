#pragma once
// The import of a voucher layout stored in another branch's database, without a window.
// The branches are the active rows of `empresa_sucursales` in the system's own database
// when it has that table (the system never creates it); each branch's DB names a Firebird
// database (path or alias) on the same server as the system's own, read through a second
// read-only attachment with the system's own credentials. Values read from a table only
// ever travel as bound parameters.
#include <QString>
#include <QStringList>
#include <vector>

namespace tarvelo {

class TComprobante;
class TSystemDataManager;

struct TDesignerBranch {
    QString Nombre;
    QString Db;
};

class TDesignerImport {
public:
    // Reads through the given data manager (the program's when none is given).
    explicit TDesignerImport(TSystemDataManager* Manager = nullptr);

    // The active branches in the table's order. Empty with Message "No hay sucursales
    // configuradas." without the table or its active rows; empty with no message when the
    // query failed (the data layer has shown why).
    std::vector<TDesignerBranch> Branches(QString& Message) const;

    // The receipt kinds stored active in the branch's database, in order. Empty with
    // Message set when that database cannot be read.
    QStringList ReceiptKinds(const QString& Database, QString& Message) const;

    // Merges the branch's active rows of ReceiptKind into the voucher in memory: settings
    // preset when unset, kinds A to D by key when the voucher declares them, E to I created
    // when missing, the MAIN_ settings. Empty when done; otherwise the Spanish reason, and
    // the voucher is left exactly as it was.
    QString Import(TComprobante& Voucher, const QString& Database, const QString& ReceiptKind) const;

    // The name the second attachment opens: the branch's DB on the server of the system's
    // own database (as given for an embedded one). Empty when DB is empty or names a host
    // of its own (the system's credentials go to its own server only).
    static QString BranchDatabaseName(const QString& OwnDatabaseName, const QString& Db);

private:
    TSystemDataManager* manager_;
};

}  // namespace tarvelo
