/*
 * Finds the active branches of the system and merges the voucher design stored in one branch's
 * database into a voucher held in memory. The branch list comes through the data manager, while
 * kinds and design rows come through a short-lived second attachment that opens, reads and closes
 * within one call. Both of those reads go through TBranchRead, which derives the database name
 * with BranchDatabaseName and reports trouble as TFbError; the public methods turn it into Spanish
 * text.
 */
#include "Vouchers/Designer/DesignerImport.h"

#include "Framework/Data/FbClient.h"
#include "Framework/Data/SystemData.h"
#include "Vouchers/Comprobante.h"

namespace tarvelo {

namespace {

const QString kNoBranches = QStringLiteral("No hay sucursales configuradas.");

// The server part of a database name that reaches a server ("host:", "inet://host/"),
// empty for a local one and for a name whose server cannot be told.
QString ServerPrefix(const QString& name) {
    const QString n = name.trimmed();
    if (!IsRemoteDatabaseName(n)) return QString();
    const int scheme = n.indexOf(QLatin1String("://"));
    if (scheme > 0) {
        const int slash = n.indexOf(QChar('/'), scheme + 3);
        return slash > scheme + 3 ? n.left(slash + 1) : QString();
    }
    if (n.startsWith(QLatin1String("\\\\"))) {
        const int slash = n.indexOf(QChar('\\'), 2);
        return slash > 2 ? n.left(slash + 1) : QString();
    }
    // Without a colon indexOf gives -1, so left(0) returns the empty prefix.
    return n.left(n.indexOf(QChar(':')) + 1);
}

QString CannotRead(const QString& db, const QString& why) {
    return QStringLiteral("No se pudo leer la base de datos de la sucursal \"") + db + QStringLiteral("\".\n") + why;
}

// The branch's database attached read-only for one read; raises TFbError.
class TBranchRead {
public:
    // Starts from a copy of the manager's parameters and replaces just the database name, so the
    // credentials are the system's own. The name is checked before attaching: an empty one raises
    // the error and no connection is tried.
    TBranchRead(TSystemDataManager* manager, const QString& db) {
        if (!manager) throw TFbError(QStringLiteral("No hay conexión con la base de datos"));
        TFbConnectionParams params = manager->ConnectionParams();
        const QString name = TDesignerImport::BranchDatabaseName(params.database, db);
        if (name.isEmpty())
            throw TFbError(
                QStringLiteral("La sucursal debe indicar una base de datos del mismo servidor que la del "
                               "sistema."));
        params.database = name;
        attachment_ = TFbAttachment::Attach(params);
        transaction_ = std::make_unique<TFbTransaction>(*attachment_, TFbAccess::ReadOnly);
        transaction_->Start();
    }
    // The transaction was built on the attachment, so it has to go first. When the constructor
    // throws, this destructor does not run and the members are destroyed in reverse order of
    // declaration, which keeps the same order.
    ~TBranchRead() {
        transaction_.reset();
        if (attachment_) attachment_->Detach();
    }
    // Collects the whole result before returning, so the caller's rows outlive the statement and
    // the attachment.
    std::vector<TFbRow> Rows(const QString& sql, const std::vector<TFbValue>& params) {
        TFbStatement statement(*attachment_);
        statement.Prepare(*transaction_, sql);
        std::vector<TFbRow> rows;
        statement.Execute(*transaction_, params, &rows);
        statement.Free();
        return rows;
    }

private:
    std::unique_ptr<TFbAttachment> attachment_;
    std::unique_ptr<TFbTransaction> transaction_;
};

// A row shorter than expected reads as empty text instead of an index out of range.
QString Text(const TFbRow& row, size_t column) { return column < row.size() ? row[column].text : QString(); }

}  // namespace

TDesignerImport::TDesignerImport(TSystemDataManager* Manager)
    : manager_(Manager ? Manager : TSystemDataManager::Global()) {}

std::vector<TDesignerBranch> TDesignerImport::Branches(QString& Message) const {
    Message.clear();
    std::vector<TDesignerBranch> branches;
    bool failed = false;
    TSystemData* unit = manager_ ? manager_->AcquireReadOnlyData(0) : nullptr;
    if (!unit) {
        ShowDatabaseError(QStringLiteral("No hay conexión con la base de datos"));
        return branches;
    }
    // the system never creates the table: without it there is nothing to offer
    if (unit->TableExists(QStringLiteral("EMPRESA_SUCURSALES"))) {
        // The current count serves as the number of the new data set; opening, reading and closing
        // must all use this same n.
        const int n = unit->DataSetCount();
        if (unit->OpenDts(n, QStringLiteral("select nombre,db from ") + manager_->GetTablePrefix(0) +
                                 QStringLiteral("empresa_sucursales where estado='A' "))) {
            for (TSystemDataSet& rows = unit->GetDataSet(n); !rows.Eof(); rows.Next())
                branches.push_back({rows.FieldAsString(0).trimmed(), rows.FieldAsString(1).trimmed()});
        } else {
            failed = true;  // the data layer has shown why
        }
        unit->CloseDataSet(n);
    }
    manager_->ReleaseData(unit);
    // An empty list after a failed query must not be reported as "no branches", hence the flag.
    if (branches.empty() && !failed) Message = kNoBranches;
    return branches;
}

QStringList TDesignerImport::ReceiptKinds(const QString& Database, QString& Message) const {
    Message.clear();
    QStringList kinds;
    try {
        TBranchRead read(manager_, Database);
        for (const TFbRow& row : read.Rows(QStringLiteral("select distinct RECEIPT_KIND_UUID from comprobantes_disenio "
                                                          "where estado='A' order by RECEIPT_KIND_UUID"),
                                           {}))
            kinds << Text(row, 0).trimmed();
    } catch (const TFbError& e) {
        Message = CannotRead(Database, e.Message());
        // A failure halfway must not leave a partial list beside the message.
        kinds.clear();
    }
    return kinds;
}

QString TDesignerImport::Import(TComprobante& Voucher, const QString& Database, const QString& ReceiptKind) const {
    std::vector<TFbRow> rows;
    try {
        TBranchRead read(manager_, Database);
        std::vector<TFbValue> params;
        // In SQL a comparison with NULL is never true, so designs without a kind need their own
        // condition, chosen by an empty ReceiptKind. Otherwise the kind travels as the single
        // bound parameter.
        QString condition = QStringLiteral("RECEIPT_KIND_UUID IS NULL");
        if (!ReceiptKind.isEmpty()) {
            condition = QStringLiteral("RECEIPT_KIND_UUID = ?");
            params.push_back(TFbValue::FromText(ReceiptKind));
        }
        rows = read.Rows(QStringLiteral("SELECT UUID, ITEM_KEY, ITEM_PROPERTIES FROM COMPROBANTES_DISENIO WHERE ") +
                             condition + QStringLiteral(" AND ESTADO='A'"),
                         params);
    } catch (const TFbError& e) {
        return CannotRead(Database, e.Message());
    }
    // every row was read before the voucher is touched: a failed read changes nothing
    if (Voucher.Lines() == 0) Voucher.SetLines(70);
    // Only unset values are filled: a voucher with 0 lines and 40 columns becomes 70 by 40. This
    // happens even when the query found no rows.
    if (Voucher.Columns() == 0) Voucher.SetColumns(80);
    if (Voucher.Copies == 0) Voucher.Copies = 1;
    if (Voucher.PrintMode.isEmpty()) Voucher.PrintMode = QStringLiteral("Windows");
    for (const TFbRow& row : rows)
        Voucher.MergeDesignRow(Text(row, 0).trimmed(), Text(row, 1), Text(row, 2),
                               TComprobante::TDesignRowOrigin::OtherDatabase);
    return {};
}

// With the system on "srv:/data/main.fdb", "branch2" becomes "srv:branch2"; with a local system
// database it stays "branch2".
QString TDesignerImport::BranchDatabaseName(const QString& OwnDatabaseName, const QString& Db) {
    const QString db = Db.trimmed();
    if (db.isEmpty() || IsRemoteDatabaseName(db)) return QString();
    if (!IsRemoteDatabaseName(OwnDatabaseName)) return db;
    // A remote own name whose server cannot be told gives an empty result, not the bare db, which
    // would be opened as a local database.
    const QString server = ServerPrefix(OwnDatabaseName);
    return server.isEmpty() ? QString() : server + db;
}

}  // namespace tarvelo
