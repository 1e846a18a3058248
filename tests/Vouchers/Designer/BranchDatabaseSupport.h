#pragma once
// Another branch's database for the import's tests: a file of its own holding only the
// plain layout table and the rows a test gives.
#include <QString>
#include <vector>

#include "Framework/Data/FbClient.h"

namespace tarvelo::test {

struct TBranchLayoutRow {
    QString uuid, kind, key, properties, estado;
};

// Another branch's database: a file of its own with the plain layout table and its rows.
inline void MakeBranchDatabase(const QString& path, const std::vector<TBranchLayoutRow>& rows) {
    TFbConnectionParams params;
    params.database = path;
    params.user = QStringLiteral("SYSDBA");
    auto attachment = TFbAttachment::CreateDatabase(params, false);
    {
        TFbTransaction ddl(*attachment);
        ddl.Start();
        TFbStatement create(*attachment);
        create.Prepare(
            ddl, QStringLiteral("CREATE TABLE COMPROBANTES_DISENIO (UUID VARCHAR(22), RECEIPT_KIND_UUID "
                                "VARCHAR(50), ITEM_KEY VARCHAR(50), ITEM_PROPERTIES VARCHAR(200), ESTADO CHAR(1))"));
        create.Execute(ddl, {}, nullptr);
        create.Free();
        ddl.Commit();
    }
    TFbTransaction tx(*attachment);
    tx.Start();
    TFbStatement insert(*attachment);
    insert.Prepare(tx, QStringLiteral("INSERT INTO COMPROBANTES_DISENIO (UUID, RECEIPT_KIND_UUID, ITEM_KEY, "
                                      "ITEM_PROPERTIES, ESTADO) VALUES (?, ?, ?, ?, ?)"));
    for (const TBranchLayoutRow& r : rows)
        insert.Execute(tx,
                       {TFbValue::FromText(r.uuid), TFbValue::FromText(r.kind), TFbValue::FromText(r.key),
                        TFbValue::FromText(r.properties), TFbValue::FromText(r.estado)},
                       nullptr);
    insert.Free();
    tx.Commit();
    attachment->Detach();
}

}  // namespace tarvelo::test
