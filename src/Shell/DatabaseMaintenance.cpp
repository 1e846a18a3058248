/*
 * Deletes rows marked ESTADO='D' for good and merges active NUMERACION rows that share a CLAVE.
 * PurgeTables supplies the tables with their dependents; PurgeEachTable and PurgeTogether pass
 * them one by one to PurgeDeletedRows, which runs the statements but leaves commit and rollback to
 * its caller. Both return a TPurgeResult, which PurgeAllMessage words for the user.
 * RemoveDuplicateNumbering works apart from these, in a single transaction. Wherever a data scope
 * is opened here, one that does not open counts as a failure.
 */
#include "Shell/DatabaseMaintenance.h"

#include "Framework/Core/Settings.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/SystemData.h"

namespace tarvelo {

const QString kNumberingFailedText = QStringLiteral("No se pudo completar el proceso. No se modificó ninguna clave.");
const QString kAdministratorsOnlyText =
    QStringLiteral("Esta operación está reservada a los administradores del sistema.");

const QList<TPurgeTable>& PurgeTables() {
    // Built once, on the first call; later calls return the same list, so the reference stays
    // valid while the program runs.
    static const QList<TPurgeTable> tables = [] {
        const char* const names[] = {"ACTIVIDADES",
                                     "AGENDA",
                                     "AGENDA_ADJUNTOS",
                                     "AGENDA_DESTINATARIOS",
                                     "AGENDA_TIPOS",
                                     "ASISTENCIA_PERSONAL",
                                     "BANCOS",
                                     "BANCO_SUCURSAL",
                                     "BANCO_TIPO_CUENTA",
                                     "CHAT_INDIVIDUAL",
                                     "CIUDADES",
                                     "CLASIFICACIONES",
                                     "CONCEPTOS",
                                     "CONCEPTOS_F931",
                                     "CONCEPTOS_LSD",
                                     "CONCEPTOS_VARIABLES",
                                     "CONDICIONES",
                                     "CONVENIOS",
                                     "DEDUCCIONES",
                                     "EMAILS",
                                     "EMAILS_ADJUNTOS",
                                     "EMPLEADOS",
                                     "EMPLEADOS_CUENTAS_BANCARIAS",
                                     "EMPLEADOS_CONCEPTOS",
                                     "EMPLEADOS_FAMILIARES",
                                     "EMPLEADOS_TAREAS",
                                     "EMPRESAS",
                                     "EMPRESAS_CUENTAS_BANCARIAS",
                                     "EMPRESAS_HORARIOS",
                                     "FERIADOS",
                                     "FICHADAS",
                                     "GANANCIAS",
                                     "GANANCIAS_ESCALA",
                                     "GRUPOS_DE_TRABAJO",
                                     "LIQUIDACIONES",
                                     "LIQUIDACIONES_F931",
                                     "LIQUIDACIONES_LSD",
                                     "LIQ_RECIBOS",
                                     "LIQ_RECIBOS_F931",
                                     "LIQ_RECIBOS_LSD",
                                     "LIQ_RECIBOS_DETALLE",
                                     "LIQ_RECIBOS_DETALLE_LSD",
                                     "LIQ_RECIBOS_DEDUCCIONES",
                                     "MEDIOS_DE_CONTACTO",
                                     "MODALIDADES",
                                     "NUMERACION",
                                     "OBRAS_SOCIALES",
                                     "ORDEN_PAGO_HABERES",
                                     "ORDEN_PAGO_HABERES_DETALLE",
                                     "PAISES",
                                     "PERFILES_DE_USUARIOS",
                                     "PROVINCIAS",
                                     "REGISTROS_DESTINATARIOS",
                                     "REGISTROS_DEST_EMAIL",
                                     "REGISTROS_DE_AGENDA",
                                     "SECTORES",
                                     "SINDICATOS",
                                     "SINIESTRADO",
                                     "SITUACIONES",
                                     "SOLICITUD_DE_SISTEMA",
                                     "SOLICITUD_DE_SISTEMA_NOVEDAD",
                                     "TAREAS",
                                     "TIPO_EMPLEADOR",
                                     "USUARIOS",
                                     "USUARIOS_GRUPOS",
                                     "ZONAS"};
        QList<TPurgeTable> list;
        for (const char* name : names) {
            TPurgeTable t{QString::fromLatin1(name), {}};
            const QString n = t.table;
            // Dependents hang on the exact table name, and a table without a branch here loses
            // only its own rows. A dependent can also be an entry of the list: EMPLEADOS_CONCEPTOS
            // loses the rows of purged EMPLEADOS at that entry and its own 'D' rows at its own.
            if (n == QLatin1String("EMPLEADOS"))
                t.dependents = {{"EMPLEADOS_CONCEPTOS", "PERSONAL"}, {"EMPLEADOS_DEDUCCIONES", "PERSONAL"}};
            else if (n == QLatin1String("GRUPOS_DE_TRABAJO"))
                t.dependents = {{"GRUPOS_DE_TRABAJO_INTEGR", "GRUPO_UUID"}};
            else if (n == QLatin1String("PERFILES_DE_USUARIOS"))
                t.dependents = {{"PERFILES_TAREAS", "UUID_PERFIL"}};
            else if (n == QLatin1String("USUARIOS_GRUPOS"))
                t.dependents = {{"USUARIOS_GRUPOS_INTEGRANTES", "GRUPO_UUID"}};
            else if (n == QLatin1String("USUARIOS"))
                t.dependents = {{"GRUPOS_DE_TRABAJO_INTEGR", "USUARIO_UUID"},
                                {"USUARIOS_GRUPOS_INTEGRANTES", "USUARIO_UUID"},
                                {"USUARIOS_PERFILES", "UUID_USUARIO"}};
            list << t;
        }
        return list;
    }();
    return tables;
}

bool PurgeDeletedRows(TSystemData& d, const TPurgeTable& t, qint64& deleted) {
    deleted = 0;
    // A missing table counts as success with zero rows, so under PurgeTogether it does not force
    // the rollback of all the others.
    if (!d.TableExists(t.table)) {
        DebugLog(QStringLiteral("Depuración de registros borrados: la base de datos no tiene la tabla ") + t.table,
                 true);
        return true;
    }
    const int n = d.DataSetCount();
    // Used as a subquery, so the dependents are chosen by the same condition as the owners in the
    // final delete.
    const QString deletedRows = QStringLiteral("SELECT UUID FROM ") + t.table + QStringLiteral(" WHERE ESTADO='D'");
    // The dependent rows go first, while their owners can still be found.
    for (const TPurgeDependent& dep : t.dependents) {
        if (!d.TableExists(dep.table)) {
            DebugLog(
                QStringLiteral("Depuración de registros borrados: la base de datos no tiene la tabla ") + dep.table,
                true);
            continue;
        }
        // For USUARIOS the third dependent gives DELETE FROM USUARIOS_PERFILES WHERE UUID_USUARIO
        // IN (SELECT UUID FROM USUARIOS WHERE ESTADO='D').
        d.ExecDts(n, QStringLiteral("DELETE FROM ") + dep.table + QStringLiteral(" WHERE ") + dep.column +
                         QStringLiteral(" IN (") + deletedRows + QChar(')'));
        // Stops before the owners are touched; dependents already deleted come back only through
        // the caller's rollback.
        if (d.Failed(n)) {
            d.CloseDataSet(n);
            return false;
        }
    }
    deleted = d.ExecDts(n, QStringLiteral("DELETE FROM ") + t.table + QStringLiteral(" WHERE ESTADO='D'"));
    const bool failed = d.Failed(n);
    d.CloseDataSet(n);
    // The callers add this number to their totals, so a failed delete must give zero whatever
    // ExecDts returned.
    if (failed) deleted = 0;
    return !failed;
}

// A new scope is opened on each pass, so a failure leaves the tables already committed as they
// are. If three tables have 3, 4 and 2 deleted rows and the second fails, perTable is 3, 0, 2,
// deleted is 5 and failed names the second.
TPurgeResult PurgeEachTable(const QList<TPurgeTable>& tables) {
    TPurgeResult result;
    for (const TPurgeTable& t : tables) {
        TDataScope d(nullptr, 0);
        qint64 deleted = 0;
        bool ok = d && PurgeDeletedRows(*d, t, deleted);
        // A commit that fails is handled like a failed statement: rollback, the table named as
        // failed and its count set to zero.
        if (ok) ok = d->Commit();
        if (!ok) {
            if (d) d->Rollback();
            result.failed << t.table;
            deleted = 0;
        }
        result.deleted += deleted;
        result.perTable << deleted;
    }
    return result;
}

TPurgeResult PurgeTogether(const QList<TPurgeTable>& tables) {
    TPurgeResult result;
    TDataScope d(nullptr, 0);
    bool ok = static_cast<bool>(d);
    // After a failure the loop runs on without touching the database, only so that perTable still
    // gets one entry per table. That is why failed names just the first table that went wrong.
    for (const TPurgeTable& t : tables) {
        qint64 deleted = 0;
        if (ok && !PurgeDeletedRows(*d, t, deleted)) {
            ok = false;
            result.failed << t.table;
        }
        result.perTable << deleted;
        result.deleted += deleted;
    }
    if (ok) ok = d->Commit();
    if (!ok) {
        if (d) d->Rollback();
        // No name was noted, so either the scope did not open or the commit failed; no single
        // table is to blame and all are listed.
        if (result.failed.isEmpty())
            for (const TPurgeTable& t : tables) result.failed << t.table;
        // The rollback brought back the rows counted so far, so the total and the per-table counts
        // go to zero together.
        result.deleted = 0;
        for (qint64& n : result.perTable) n = 0;
    }
    return result;
}

// The failed list, not the count, chooses the text. With 12 rows deleted and BANCOS and ZONAS
// failed, the second text gives 12 and ends with "No se pudieron depurar: BANCOS, ZONAS."
QString PurgeAllMessage(const TPurgeResult& result) {
    const QString count = QString::number(result.deleted);
    if (result.failed.isEmpty())
        return QStringLiteral("Proceso completado.\rSe han eliminado definitivamente ") + count +
               QStringLiteral(" registros.");
    return QStringLiteral("No se pudo completar el proceso.\rSe han eliminado definitivamente ") + count +
           QStringLiteral(" registros.\rNo se pudieron depurar: ") + result.failed.join(QStringLiteral(", ")) +
           QChar('.');
}

// Lists the keys with several active rows, then for each one finds the highest number, writes it
// to the first row read and deletes the others. ok carries any failure through the loops, so
// nothing more is executed after the first error and the end rolls back.
TNumberingRepair RemoveDuplicateNumbering() {
    TNumberingRepair r;
    TDataScope d(nullptr, 0);
    if (!d) return r;
    const int keys = d->DataSetCount();
    bool ok = d->OpenDts(
        keys,
        QStringLiteral("select clave,count(*) from numeracion where estado='A' group by clave having count(*) > 1"));
    // The keys are copied out and their data set closed before any row changes, so the updates and
    // deletes never run under an open cursor on the same table.
    QStringList duplicated;
    for (TSystemDataSet& ds = d->GetDataSet(keys); ok && !ds.Eof(); ds.Next()) duplicated << ds.FieldAsString(0);
    d->CloseDataSet(keys);
    const int n = d->DataSetCount();
    for (const QString& key : duplicated) {
        if (!ok) break;
        // Shared by the next two queries, so the maximum is taken over the same rows that are then
        // merged. Rows in other states neither count nor get deleted.
        const QString where = QStringLiteral(" WHERE ESTADO='A' AND CLAVE=") + SqlQuoted(key);
        ok = d->OpenDts(n, QStringLiteral("SELECT MAX(COALESCE(NUMERO,0)) FROM NUMERACION") + where);
        const qint64 highest = ok ? d->FieldAsInteger(n, 0) : 0;
        ok = ok && d->OpenDts(n, QStringLiteral("SELECT UUID FROM NUMERACION") + where);
        QStringList rows;
        for (TSystemDataSet& ds = d->GetDataSet(n); ok && !ds.Eof(); ds.Next()) rows << ds.FieldAsString(0);
        d->CloseDataSet(n);
        for (int i = 0; ok && i < rows.size(); ++i) {
            // The query has no order, so the row that survives is whichever comes first; it takes
            // the highest number of the group. With 5, NULL and 9 under one key, the first row is
            // set to 9, the other two are deleted and removed grows by 2.
            if (i == 0)
                d->ExecDts(n, QStringLiteral("UPDATE NUMERACION SET NUMERO=") + QString::number(highest) +
                                  QStringLiteral(" WHERE UUID=") + SqlQuoted(rows[i]));
            else
                r.removed += d->ExecDts(n, QStringLiteral("DELETE FROM NUMERACION WHERE UUID=") + SqlQuoted(rows[i]));
            ok = !d->Failed(n);
        }
        d->CloseDataSet(n);
    }
    // With no duplicates the loop is skipped and the result is ok with removed at 0.
    if (ok) ok = d->Commit();
    if (!ok) {
        d->Rollback();
        r.removed = 0;
    }
    r.ok = ok;
    return r;
}

}  // namespace tarvelo
