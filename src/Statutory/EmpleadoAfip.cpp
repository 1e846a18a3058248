/*
 * Turns database rows into the plain employee, family and code structs that the slips are filled
 * from. A query selects the column list, its rows are unpacked by position, and the family is
 * attached in a second pass over the employees already read. The family count works on that result
 * alone, so before the second pass it sees only the marital status.
 */
#include "Statutory/EmpleadoAfip.h"

#include <QHash>

#include "Framework/Core/SqlInList.h"
#include "Framework/Core/SqlText.h"

namespace tarvelo {

// The order here is a contract: LeerEmpleadoAfip takes the columns by position, so a change must
// be made there and in kCantidadColumnasEmpleadoAfip too. The query must give EMPLEADOS the alias
// P.
const QString& ColumnasEmpleadoAfip() {
    static const QString columns = QStringLiteral(
        "P.UUID, P.LEGAJO, P.NOMBRE, P.CUIL, P.ESTADO_CIVIL, P.TIPO_HORARIO, P.CONDICION, P.ACTIVIDAD, P.MODALIDAD, "
        "P.SINIESTRADO, P.SITUACION, P.OBRA_SOCIAL, P.SEGURO_VIDA, P.CONVENCIONADO, P.MNI");
    return columns;
}

// For a single employee with a spouse, a child in charge who is adherent and a child not in
// charge, this gives conyugue true, hijos 1 and adherentes 1.
TFamiliaAfip ContarFamilia(const TEmpleadoAfip& empleado) {
    TFamiliaAfip f;
    f.conyugue = empleado.estadoCivil == QLatin1String("C");
    for (const TFamiliarAfip& m : empleado.familia) {
        if (m.parentezco == QLatin1String("C"))
            f.conyugue = true;
        else if (m.parentezco == QLatin1String("H") && m.aCargo)
            ++f.hijos;
        // Outside the else chain, because a spouse or child can be an adherent as well.
        if (m.adherente) ++f.adherentes;
    }
    return f;
}

bool LeerCodigosAfip(TSystemData& data, const QString& table, QHash<QString, TCodigoAfip>& codes) {
    return ForEachRow(data, QStringLiteral("SELECT UUID, CODIGO, DESCRIPCION FROM ") + table, [&](int n) {
        // A UUID already in the hash is replaced; other entries stay.
        codes.insert(ColumnaClave(data, n, 0), {ColumnaClave(data, n, 1), data.FieldAsString(n, 2)});
    });
}

void LeerEmpleadoAfip(TSystemData& data, int n, int first, TEmpleadoAfip& e) {
    int c = first;
    e.uuid = ColumnaClave(data, n, c++);
    e.legajo = ColumnaClave(data, n, c++);
    e.nombre = data.FieldAsString(n, c++);
    e.cuil = ColumnaClave(data, n, c++);
    e.estadoCivil = ColumnaClave(data, n, c++);
    e.tipoHorario = ColumnaClave(data, n, c++);
    e.condicion = ColumnaClave(data, n, c++);
    e.actividad = ColumnaClave(data, n, c++);
    e.modalidad = ColumnaClave(data, n, c++);
    e.siniestrado = ColumnaClave(data, n, c++);
    e.situacion = ColumnaClave(data, n, c++);
    e.obraSocial = ColumnaClave(data, n, c++);
    e.seguroVida = ColumnaLogica(data, n, c++);
    e.convencionado = ColumnaLogica(data, n, c++);
    e.mni = ColumnaImporte(data, n, c++);
}

// `personalSql` must name its column PERSONAL and give each key once: a repeated key repeats the
// joined rows, and its children would count twice.
bool LeerFamiliasAfip(TSystemData& data, const std::vector<TEmpleadoAfip*>& empleados, const QString& personalSql) {
    QHash<QString, std::vector<TEmpleadoAfip*>> byUuid;
    QStringList uuids;
    for (TEmpleadoAfip* e : empleados) {
        // Emptied first, so that a second read does not double the family.
        e->familia.clear();
        if (!byUuid.contains(e->uuid)) uuids << e->uuid;
        // Several structs may share a UUID; the key is asked for once and each struct gets the
        // relatives.
        byUuid[e->uuid].push_back(e);
    }
    QStringList queries;
    if (!personalSql.isEmpty())
        queries << QStringLiteral("SELECT F.PERSONAL, F.PARENTEZCO, F.A_CARGO, F.ADHERENTE FROM (") + personalSql +
                       QStringLiteral(
                           ") S JOIN EMPLEADOS_FAMILIARES F ON (F.PERSONAL = S.PERSONAL) WHERE F.ESTADO <> 'D'");
    else
        for (const QString& list : SqlInLists(uuids, 500))
            queries << QStringLiteral(
                           "SELECT PERSONAL, PARENTEZCO, A_CARGO, ADHERENTE FROM EMPLEADOS_FAMILIARES WHERE "
                           "ESTADO <> 'D' AND PERSONAL IN (") +
                           list + QChar(')');
    for (const QString& sql : queries) {
        const bool ok = ForEachRow(data, sql, [&](int n) {
            TFamiliarAfip f;
            f.parentezco = ColumnaClave(data, n, 1);
            f.aCargo = ColumnaLogica(data, n, 2);
            f.adherente = ColumnaLogica(data, n, 3);
            const auto it = byUuid.constFind(ColumnaClave(data, n, 0));
            // The join may bring relatives of people outside `empleados`; those rows are dropped.
            if (it != byUuid.constEnd())
                for (TEmpleadoAfip* e : it.value()) e->familia.push_back(f);
        });
        // Families filled before the failure stay filled, so the caller must not use them after
        // false.
        if (!ok) return false;
    }
    return true;
}

}  // namespace tarvelo
