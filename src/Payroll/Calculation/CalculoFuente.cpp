/*
 * Reads what the payroll calculation needs from the database and answers from memory wherever it
 * can. LeerDatosDeEmpresa loads a company's data in bulk and must run before ConceptosDe,
 * FamiliaDe and DeduccionesDe, which just look up what it left in TDatos; variables, attendance,
 * deduction limits, earlier slips and tax scales are loaded at their first use. The statements
 * share one data set, so each is read and closed before the next is opened. Keys pass through
 * Compared when stored, which makes in-memory lookups agree with SQL equality. Amounts are summed
 * and compared in memory only while they are exact decimals; otherwise the database does it.
 */
#include "Payroll/Calculation/CalculoFuente.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "Framework/Core/SqlInList.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/FbValues.h"
#include "Framework/Data/PropertyPersistence.h"
#include "Framework/Data/SystemData.h"

namespace tarvelo {

namespace {

TFbValue Text(const QString& t) { return TFbValue::FromText(t); }
TFbValue Int(qint64 i) { return TFbValue::FromInteger(i); }
// Cuts the time of day, so a parameter stands for the start of its day.
TFbValue Date(TDateTime day) {
    TFbValue v;
    v.type = TFbValue::Timestamp;
    v.number = DateOf(day);
    return v;
}

// The statement as the SQL log shows it: every '?' by its value.
QString Shown(const QString& sql, const std::vector<TFbValue>& params) {
    // For display only; the statement itself runs with its parameters. "A = ? AND B = ?" with the
    // text x and the integer 5 becomes "A = 'x' AND B = 5". Question marks beyond the last
    // parameter stay as they are.
    QString out;
    std::size_t k = 0;
    for (QChar c : sql) {
        if (c != QChar('?') || k >= params.size()) {
            out += c;
            continue;
        }
        const TFbValue& v = params[k++];
        switch (v.type) {
            case TFbValue::Text: out += SqlQuoted(v.text); break;
            case TFbValue::Integer:
                // A scaled integer is shown as its decimal: 12345 with scale -2 is 123.45.
                out += v.scale == 0 ? QString::number(v.integer)
                                    : SqlFloat(static_cast<double>(v.integer) * std::pow(10.0, v.scale));
                break;
            case TFbValue::Double: out += SqlFloat(v.number); break;
            case TFbValue::Date:
            case TFbValue::Timestamp: out += SqlDate(v.number); break;
            default: out += QStringLiteral("NULL"); break;
        }
    }
    return out;
}

// The trailing blanks of a stored text do not count in an SQL comparison.
QString Compared(const QString& text) {
    // Drops blanks at the end and keeps those at the start: "AB  " and "AB" become the same key, "
    // AB" does not.
    int end = static_cast<int>(text.size());
    while (end > 0 && text[end - 1] == QChar(' ')) --end;
    return text.left(end);
}

// Exactly "T" is true; any other content of the field is false.
bool Flag(TSystemData& data, int n, int index) { return data.FieldAsString(n, index) == QLatin1String("T"); }

// Hands `clave` every key of a text written as length, ':' and key, one after another;
// false when the text does not read so.
template <class F>
bool LeerClavesConLargo(const QString& text, F&& clave) {
    // "3:A:B2:CD" yields "A:B" and "CD": the length, not a separator, says where a key ends, so a
    // key may hold colons and digits. An empty text is valid and yields nothing. Keys already
    // handed over before a fault is found are not taken back; the caller must discard them.
    const qsizetype n = text.size();
    qsizetype k = 0;
    while (k < n) {
        qsizetype largo = 0;
        const qsizetype desde = k;
        for (; k < n && text[k] >= QChar('0') && text[k] <= QChar('9'); ++k) {
            largo = largo * 10 + (text[k].unicode() - u'0');
            // A length beyond the whole text cannot be right, and stopping here keeps a long run
            // of digits from overflowing the number.
            if (largo > n) return false;
        }
        // Refuses a missing length, a text that ends after the digits, a missing colon, and a key
        // longer than what remains. The order matters: text[k] may be read only once k is known to
        // be inside the text.
        if (k == desde || k >= n || text[k] != QChar(':') || largo > n - k - 1) return false;
        ++k;
        // The view points into `text`, so `clave` must copy what it wants to keep.
        clave(QStringView(text).mid(k, largo));
        k += largo;
    }
    return true;
}

// Shared empty results, so that the lookups can return a reference for an employee without entries
// too.
const std::vector<const TConceptoCalculo*> kNingunConcepto;
const std::vector<TFamiliarCalculo> kNingunFamiliar;
const std::vector<TDeduccionCalculo> kNingunaDeduccion;

// The decimal text SqlFloat writes for `value`, as an exact NUMERIC of its own scale.
struct TDecimal {
    QString sql;  // "CAST(? AS NUMERIC(18,s))" or the literal itself
    std::vector<TFbValue> params;
};
// When DecimalValue gives a scaled integer, such as 12345 with scale -1 for 1234.5, the result is
// "CAST(? AS NUMERIC(18,1))" with that one parameter. Otherwise the number is written into the
// statement and `params` is empty, so callers must add the list as it comes and not count on one
// value.
TDecimal DecimalOf(double value) {
    const TFbValue v = DecimalValue(value);
    if (v.type != TFbValue::Integer) return {SqlFloat(value), {}};
    return {QStringLiteral("CAST(? AS NUMERIC(18,%1))").arg(-v.scale), {v}};
}

// An exact decimal as the database returns it: a scaled integer.
bool EsDecimal(const TFbValue& v) { return v.type == TFbValue::Integer && v.scale <= 0 && v.scale >= -18; }

// -1, 0 or 1 as a is below, equal to or above b, both exact decimals (EsDecimal).
int CompararDecimales(const TFbValue& a, const TFbValue& b) {
    // Both are brought to the finer scale before comparing: 1.5 (15, scale -1) against 1.49 (149,
    // scale -2) becomes 150 against 149, hence 1. A 64-bit value times at most 10^18 stays below
    // 10^37, which fits in 128 bits.
    __int128 x = a.integer, y = b.integer;
    for (int s = a.scale; s > b.scale; --s) x *= 10;
    for (int s = b.scale; s > a.scale; --s) y *= 10;
    return x < y ? -1 : x > y ? 1 : 0;
}

}  // namespace

// The source's memory: what was read, with the flags and keys that say whether it still serves. It
// lives as long as the source, and the pointers and references handed out point into it.
struct TFuenteCalculoBase::TDatos {
    explicit TDatos(TSystemData& d) : data(d) {}
    TSystemData& data;
    int n = 0;  // the data set this source uses

    // Owns the concepts. Each sits behind its own pointer, so adding others does not move it and
    // the pointers in `asignados` stay good.
    std::map<QString, std::unique_ptr<TConceptoCalculo>> conceptos;
    // By employee key, each list in the concepts' execution order.
    QHash<QString, std::vector<const TConceptoCalculo*>> asignados;
    QHash<QString, std::vector<TFamiliarCalculo>> familia;
    QHash<QString, std::vector<TDeduccionCalculo>> deducciones;

    // Tells "read and empty" from "not read yet", so a table without rows is not queried again.
    bool variablesLeidas = false;
    QHash<QString, double> globales;                  // NOMBRE -> first active by UUID
    QHash<QString, QHash<QString, double>> empleado;  // PERSONAL -> NOMBRE -> first by EV.UUID
    bool deduccionesLeidas = false;
    QHash<QString, TDeduccionTope> topes;
    // The run number whose attendance is held; another number replaces the whole table.
    qint64 asistenciaDe = -1;
    bool asistenciaLeida = false;
    QHash<qint64, TAsistenciaCalculo> asistencia;

    // The year's earlier slips of every employee, read once per run and date: a slip's
    // amounts as the database's exact decimals (summed as the database sums them).
    struct TReciboAnterior {
        QString uuid;
        TFbValue neto, ganancias;
    };
    bool anterioresLeidos = false;
    // When false the sums are left to the database, since adding the integers would not give its
    // result.
    bool anterioresExactos = false;  // every amount an exact decimal of one scale
    // Together with anterioresHasta the key of what is held: a different run or date reads again.
    QString anterioresDe;            // the run
    TDateTime anterioresHasta = 0;
    QHash<QString, std::vector<TReciboAnterior>> anteriores;  // by PERSONAL

    // The active scale of a year with its bounds prorated by the database to a month,
    // read once per year and month, in the order of the brackets' UUID.
    struct TTramoLeido {
        TFbValue desde, hasta;  // DE_MAS_DE * mes / 12 and HASTA * mes / 12 as the database gives them
        TTramoGanancias tramo;
    };
    struct TEscalaLeida {
        bool exacta = false;  // every bound an exact decimal
        std::vector<TTramoLeido> tramos;
    };
    // By year and month, because the bounds depend on both. References into a std::map survive
    // later insertions, so Escala can return one.
    std::map<std::pair<int, int>, TEscalaLeida> escalas;

    void LeerAnteriores(const QString& liquidacion, TDateTime fecha);
    const TEscalaLeida& Escala(int ano, int mes);

    // As Open; false (with the database's message in `refused` when given) when the
    // database refused the statement.
    bool TryOpen(const QString& sql, const std::vector<TFbValue>& params, QString* refused = nullptr) {
        try {
            // The log text is passed as a function, so it need not be built unless it is asked
            // for.
            data.OpenPreparedRaising(n, sql, params, [&] { return Shown(sql, params); });
            return true;
        } catch (const TFbError& e) {
            // Leaves the data set closed after a refusal, so the caller can open another statement
            // on it. LeerDatosDeEmpresa does so when its first form is refused.
            data.CloseDataSet(n);
            if (refused) *refused = e.Message();
            return false;
        }
    }
    // For statements that have no alternative: a refusal ends the calculation with the database's
    // message.
    void Open(const QString& sql, const std::vector<TFbValue>& params) {
        QString refused;
        if (!TryOpen(sql, params, &refused))
            throw TErrorCalculo(QStringLiteral("No se pudo leer la base de datos: ") + refused);
    }
    TSystemDataSet& Set() { return data.GetDataSet(n); }
    void Close() { data.CloseDataSet(n); }

    void LeerVariables() {
        if (variablesLeidas) return;
        variablesLeidas = true;
        Open(QStringLiteral("SELECT NOMBRE, VALOR FROM CONCEPTOS_VARIABLES WHERE ESTADO = 'A' ORDER BY UUID"), {});
        for (; !Set().Eof(); Set().Next()) {
            const QString nombre = Compared(data.FieldAsString(n, 0));
            // The rows come by UUID and the first one of a name wins: with 100 and then 200 under
            // the same name, 100 is kept.
            if (!globales.contains(nombre)) globales.insert(nombre, data.FieldAsFloat(n, 1));
        }
        Close();
        // Read for the employees of all companies at once, so the later lookups need no further
        // statement. A value counts only if both it and its variable are active.
        Open(QStringLiteral("SELECT EV.PERSONAL, CV.NOMBRE, EV.VALOR FROM EMPLEADOS_VARIABLES EV JOIN "
                            "CONCEPTOS_VARIABLES CV ON CV.UUID = EV.CONCEPTO_VARIABLE WHERE CV.ESTADO = 'A' AND "
                            "EV.ESTADO = 'A' ORDER BY EV.UUID"),
             {});
        for (; !Set().Eof(); Set().Next()) {
            QHash<QString, double>& valores = empleado[Compared(data.FieldAsString(n, 0))];
            const QString nombre = Compared(data.FieldAsString(n, 1));
            if (!valores.contains(nombre)) valores.insert(nombre, data.FieldAsFloat(n, 2));
        }
        Close();
    }

    // Reads by position: the indexes must follow the column order of kEmpleadoColumnas.
    TEmpleadoCalculo EmpleadoDeFila() {
        TEmpleadoCalculo e;
        e.uuid = Compared(data.FieldAsString(n, 0));
        e.fechaNacimiento = data.FieldAsDateTime(n, 1);
        e.fechaIngreso = data.FieldAsDateTime(n, 2);
        e.fechaBaja = data.FieldAsDateTime(n, 3);
        e.sueldoBasico = data.FieldAsFloat(n, 4);
        e.mni = data.FieldAsFloat(n, 5);
        e.nombre = data.FieldAsString(n, 6);
        e.legajo = data.FieldAsString(n, 7);
        return e;
    }

    // The indexes follow kConceptoColumnas, so a column added in the middle of that list shifts
    // those after it here. Positions 4 and 6 are selected but not kept. The ten bases take 8 to 17
    // and the four groups 22 to 25.
    std::unique_ptr<TConceptoCalculo> ConceptoDeFila() {
        auto c = std::make_unique<TConceptoCalculo>();
        c->uuid = Compared(data.FieldAsString(n, 0));
        c->tipo = data.FieldAsString(n, 1);
        c->descripcion = data.FieldAsString(n, 2);
        c->incluirEn = data.FieldAsString(n, 3);
        c->calculo = data.FieldAsString(n, 5);
        c->codigoF931 = data.FieldAsString(n, 7);
        for (int k = 0; k < 10; ++k) c->base[static_cast<std::size_t>(k)] = Flag(data, n, 8 + k);
        c->maternidadAnses = Flag(data, n, 18);
        c->sac = Flag(data, n, 19);
        c->plusVacacional = Flag(data, n, 20);
        c->ganancias = Flag(data, n, 21);
        for (int k = 0; k < 4; ++k) c->grupo[static_cast<std::size_t>(k)] = Flag(data, n, 22 + k);
        c->codigo = data.FieldAsString(n, 26);
        c->id = data.FieldAsString(n, 27);
        c->ordenEjecucion = data.FieldAsInteger(n, 28);
        c->excluirRecalculoParcial = Flag(data, n, 29);
        return c;
    }
};

namespace {
// Shared by the two employee queries, which add their own FROM and WHERE; EmpleadoDeFila depends
// on this order.
const QString kEmpleadoColumnas =
    QStringLiteral("SELECT UUID, FECHA_NACIMIENTO, FECHA_INGRESO, FECHA_BAJA, SUELDO_BASICO, MNI, NOMBRE, LEGAJO ");
// Shared by the bulk read and the single lookup, which add their conditions. The left joins keep a
// concept that has no code in one of the two joined tables; an inner join would lose it.
const QString kConceptoColumnas = QStringLiteral(
    "SELECT C.UUID, C.TIPO, C.DESCRIPCION, C.INCLUIR_EN, C.IMPRIMIR, C.CALCULO, LSD.CODIGO, F931.CODIGO, C.BASE1, "
    "C.BASE2, C.BASE3, C.BASE4, C.BASE5, C.BASE6, C.BASE7, C.BASE8, C.BASE9, C.BASE10, C.MATERNIDAD_ANSES, C.SAC, "
    "C.PLUS_VACACIONAL, C.GANANCIAS, C.GRUPO1, C.GRUPO2, C.GRUPO3, C.GRUPO4, C.CODIGO, C.ID, C.ORDEN_EJECUCION, "
    "C.EXCLUIR_RECALCULO_PARCIAL FROM CONCEPTOS C LEFT JOIN CONCEPTOS_LSD LSD ON C.CODIGO_LSD = LSD.UUID LEFT JOIN CONCEPTOS_F931 F931 ON C.CODIGO_F931 = F931.UUID ");
}  // namespace

TFuenteCalculoBase::TFuenteCalculoBase(TSystemData& data) : d_(std::make_unique<TDatos>(data)) {
    // The index after the last data set in use: with two open, 0 and 1, this source takes 2 and
    // leaves the others' rows alone.
    d_->n = data.DataSetCount();
}

// Uses the data connection, which therefore has to outlive the source.
TFuenteCalculoBase::~TFuenteCalculoBase() { d_->Close(); }

std::vector<TEmpleadoCalculo> TFuenteCalculoBase::Empleados(const QString& empresa, const QString& tipoEmpleados) {
    TDatos& d = *d_;
    std::vector<TEmpleadoCalculo> result;
    // 'T' as the type lets every schedule type through, because the second comparison then holds
    // for each row. The type is passed twice, once for each '?'. The key in the ORDER BY settles
    // equal names.
    d.Open(kEmpleadoColumnas + QStringLiteral("FROM EMPLEADOS WHERE EMPRESA = ? AND (TIPO_HORARIO = ? OR ? = 'T') AND "
                                              "ESTADO = 'A' AND ACTIVO = 'T' ORDER BY NOMBRE, UUID"),
           {Text(empresa), Text(tipoEmpleados), Text(tipoEmpleados)});
    for (; !d.Set().Eof(); d.Set().Next()) result.push_back(d.EmpleadoDeFila());
    d.Close();
    return result;
}

QHash<QString, TEmpleadoCalculo> TFuenteCalculoBase::EmpleadosPorClave(const QStringList& uuids) {
    TDatos& d = *d_;
    QHash<QString, TEmpleadoCalculo> result;
    // SqlInLists may split the keys into several lists, each run as its own statement, and the
    // results are gathered in one table.
    for (const QString& list : SqlInLists(uuids)) {
        // Neither state nor activity is asked for, so the slip of an employee who is no longer
        // active still finds its data. A key that does not exist is simply missing from the
        // result.
        d.Open(kEmpleadoColumnas + QStringLiteral("FROM EMPLEADOS WHERE UUID IN (") + list + QChar(')'), {});
        for (; !d.Set().Eof(); d.Set().Next()) {
            TEmpleadoCalculo e = d.EmpleadoDeFila();
            result.insert(e.uuid, std::move(e));
        }
        d.Close();
    }
    return result;
}

qint64 TFuenteCalculoBase::CantidadEmpleados(const QString& empresa) {
    TDatos& d = *d_;
    d.Open(QStringLiteral("SELECT COUNT(*) FROM EMPLEADOS WHERE EMPRESA = ? AND ESTADO = 'A' AND ACTIVO = 'T'"),
           {Text(empresa)});
    // COUNT gives one row even when nothing matches, so there is no test for the end.
    const qint64 count = d.data.FieldAsInteger(d.n, 0);
    d.Close();
    return count;
}

// Without `asignaciones` it reads the active concepts and the families and stops; with it, also
// each employee's concepts and deductions. The concepts must come first, as the assignments are
// resolved against them.
void TFuenteCalculoBase::LeerDatosDeEmpresa(const QString& empresa, bool asignaciones) {
    TDatos& d = *d_;
    // the active concepts in execution order: their place orders each employee's concepts
    struct TAsignado {
        int lugar;
        const TConceptoCalculo* concepto;
    };
    QHash<QString, TAsignado> activos;  // by UUID
    d.Open(kConceptoColumnas + QStringLiteral("WHERE C.ESTADO = 'A' ORDER BY C.ORDEN_EJECUCION, C.CODIGO, C.UUID"), {});
    for (; !d.Set().Eof(); d.Set().Next()) {
        auto c = d.ConceptoDeFila();
        const QString key = c->uuid;
        std::unique_ptr<TConceptoCalculo>& kept = d.conceptos[key];
        kept = std::move(c);
        // The place is the number of concepts seen before this one (0, 1, 2...), so comparing
        // places is the same as comparing execution order, code and key.
        activos.insert(key, {static_cast<int>(activos.size()), kept.get()});
    }
    d.Close();

    if (asignaciones) {
        // The assignments of the company's employees to active concepts, each employee's put
        // in the concepts' execution order here: the database's ORDER BY of every assignment
        // cost 11 % more of a generation and save (300 employees: 2,529 M -> 2,806 M
        // instructions). Two assignments of one concept give the same entry.
        QHash<QString, std::vector<TAsignado>> porEmpleado;
        // One row per employee, its assignments' concept keys in one text, each written as its
        // length, ':' and the key (whatever characters a key holds): the engine sends 2,000 rows
        // instead of 60,000, and a generation of 2,000 employees takes 470-480 ms instead of
        // 540-570. A text longer than the column (some 1,300 assignments of one employee) fails
        // the statement: then one row per assignment.
        bool porLista = d.TryOpen(
            QStringLiteral("SELECT E.UUID, CAST((SELECT LIST(CHAR_LENGTH(EC.CONCEPTO) || ':' || EC.CONCEPTO, '') FROM "
                           "EMPLEADOS_CONCEPTOS EC WHERE EC.PERSONAL = E.UUID AND EC.ESTADO = 'A') AS VARCHAR(32765)) "
                           "FROM EMPLEADOS E WHERE E.EMPRESA = ?"),
            {Text(empresa)});
        if (porLista) {
            for (; porLista && !d.Set().Eof(); d.Set().Next()) {
                // Looked up at the row's first active concept, so an employee without one gets no
                // entry. The pointer holds for the whole row because nothing else is added to the
                // table meanwhile.
                std::vector<TAsignado>* suyas = nullptr;
                porLista = LeerClavesConLargo(d.data.FieldAsString(d.n, 1), [&](QStringView clave) {
                    const auto at = activos.constFind(Compared(clave.toString()));
                    if (at == activos.cend()) return;  // not an active concept
                    if (!suyas) suyas = &porEmpleado[Compared(d.data.FieldAsString(d.n, 0))];
                    suyas->push_back(*at);
                });
            }
            d.Close();
            // Drops the keys taken before the unreadable text; otherwise the reading below would
            // add them a second time.
            if (!porLista) porEmpleado.clear();
        }
        if (!porLista) {
            // The company's employees lead and each one's assignments come by their PERSONAL
            // index: "|| ''" keeps the engine from instead reading every company's assignments
            // and looking each employee up by key (what it chose with the statistics of a new
            // base, twice the time).
            d.Open(QStringLiteral("SELECT EC.PERSONAL, EC.CONCEPTO FROM EMPLEADOS_CONCEPTOS EC JOIN EMPLEADOS E ON "
                                  "EC.PERSONAL = E.UUID || '' WHERE E.EMPRESA = ? AND EC.ESTADO = 'A'"),
                   {Text(empresa)});
            for (; !d.Set().Eof(); d.Set().Next()) {
                const auto at = activos.constFind(Compared(d.data.FieldAsString(d.n, 1)));
                if (at == activos.cend()) continue;  // not an active concept
                porEmpleado[Compared(d.data.FieldAsString(d.n, 0))].push_back(*at);
            }
            d.Close();
        }
        for (auto it = porEmpleado.begin(); it != porEmpleado.end(); ++it) {
            std::vector<TAsignado>& suyas = *it;
            // Assignments read with places 7, 2, 5 end as 2, 5, 7. A concept assigned twice stays
            // twice in the list.
            std::stable_sort(suyas.begin(), suyas.end(),
                             [](const TAsignado& a, const TAsignado& b) { return a.lugar < b.lugar; });
            // The sorted list is kept as plain concept pointers; the places have served their
            // purpose.
            std::vector<const TConceptoCalculo*>& conceptos = d.asignados[it.key()];
            conceptos.reserve(suyas.size());
            for (const TAsignado& a : suyas) conceptos.push_back(a.concepto);
        }
    }

    // Read for the recalculations as well, since IniciarRecibo takes the family too. The join is
    // there to limit the rows to the company; within an employee they stay in key order.
    d.Open(QStringLiteral("SELECT F.PERSONAL, F.PARENTEZCO, F.ESCOLARIZADO, F.DISCAPACITADO, F.ADHERENTE, F.A_CARGO, "
                          "F.ADICIONAL_OBRA_SOCIAL FROM EMPLEADOS_FAMILIARES F JOIN EMPLEADOS E ON E.UUID = F.PERSONAL "
                          "WHERE E.EMPRESA = ? AND F.ESTADO = 'A' ORDER BY F.PERSONAL, F.UUID"),
           {Text(empresa)});
    for (; !d.Set().Eof(); d.Set().Next()) {
        TFamiliarCalculo f;
        f.parentezco = d.data.FieldAsString(d.n, 1);
        f.escolarizado = Flag(d.data, d.n, 2);
        f.discapacitado = Flag(d.data, d.n, 3);
        f.adherente = Flag(d.data, d.n, 4);
        f.aCargo = Flag(d.data, d.n, 5);
        f.adicionalObraSocial = d.data.FieldAsFloat(d.n, 6);
        d.familia[Compared(d.data.FieldAsString(d.n, 0))].push_back(f);
    }
    d.Close();

    // The recalculations do not rebuild deductions, so they are spared this query.
    if (!asignaciones) return;
    // Both the assignment and the deduction itself must be active. Each employee's list comes in
    // the order of the deductions' codes, with the key settling ties.
    d.Open(
        QStringLiteral("SELECT ED.PERSONAL, D.UUID, D.TIPO, D.IMPORTE FROM EMPLEADOS_DEDUCCIONES ED JOIN DEDUCCIONES "
                       "D ON ED.DEDUCCION = D.UUID JOIN EMPLEADOS E ON E.UUID = ED.PERSONAL WHERE E.EMPRESA = ? AND "
                       "ED.ESTADO = 'A' AND D.ESTADO = 'A' ORDER BY ED.PERSONAL, D.CODIGO, D.UUID"),
        {Text(empresa)});
    for (; !d.Set().Eof(); d.Set().Next()) {
        TDeduccionCalculo x;
        x.uuid = Compared(d.data.FieldAsString(d.n, 1));
        x.tipo = d.data.FieldAsString(d.n, 2);
        x.importe = d.data.FieldAsFloat(d.n, 3);
        d.deducciones[Compared(d.data.FieldAsString(d.n, 0))].push_back(x);
    }
    d.Close();
}

// Looks up only what LeerDatosDeEmpresa loaded: an unknown employee, or one whose assignments were
// not read, gives the empty list. The key is expected without trailing blanks, as EmpleadoDeFila
// leaves it.
const std::vector<const TConceptoCalculo*>& TFuenteCalculoBase::ConceptosDe(const QString& personal) const {
    auto it = d_->asignados.constFind(personal);
    return it == d_->asignados.cend() ? kNingunConcepto : *it;
}

// An employee without active relatives gives the shared empty list, not an error.
const std::vector<TFamiliarCalculo>& TFuenteCalculoBase::FamiliaDe(const QString& personal) const {
    auto it = d_->familia.constFind(personal);
    return it == d_->familia.cend() ? kNingunFamiliar : *it;
}

const std::vector<TDeduccionCalculo>& TFuenteCalculoBase::DeduccionesDe(const QString& personal) const {
    auto it = d_->deducciones.constFind(personal);
    return it == d_->deducciones.cend() ? kNingunaDeduccion : *it;
}

// A line of an old slip may name a concept that is no longer active and so was not in the bulk
// read: it is fetched by key here, whatever its state, and kept for the next slips. Null means
// that no such concept exists; that answer is not remembered. The pointer belongs to the source.
const TConceptoCalculo* TFuenteCalculoBase::Concepto(const QString& uuid) {
    TDatos& d = *d_;
    auto it = d.conceptos.find(uuid);
    if (it != d.conceptos.end()) return it->second.get();
    d.Open(kConceptoColumnas + QStringLiteral("WHERE C.UUID = ?"), {Text(uuid)});
    std::unique_ptr<TConceptoCalculo> c;
    if (!d.Set().Eof()) c = d.ConceptoDeFila();
    d.Close();
    if (!c) return nullptr;
    const TConceptoCalculo* raw = c.get();
    d.conceptos[uuid] = std::move(c);
    return raw;
}

// The first call for a run reads the attendance of all its employees, and later calls for the same
// run are lookups. An employee without a row gets eight zeros.
TAsistenciaCalculo TFuenteCalculoBase::Asistencia(qint64 numero, qint64 legajo) {
    TDatos& d = *d_;
    if (!d.asistenciaLeida || d.asistenciaDe != numero) {
        d.asistencia.clear();
        d.asistenciaLeida = true;
        d.asistenciaDe = numero;
        d.Open(
            QStringLiteral("SELECT LEGAJO, HORAS_NORMALES, PRE_ENT_HORAS, POS_SAL_HORAS, POS_ENT_HORAS, PRE_SAL_HORAS, "
                           "AUSENCIAS, PRESENCIAS, HORAS_TOTALES FROM ASISTENCIA_PERSONAL WHERE NUMERO_LIQUIDACION = "
                           "? AND ESTADO = 'A' ORDER BY UUID"),
            {Int(numero)});
        for (; !d.Set().Eof(); d.Set().Next()) {
            const qint64 key = d.data.FieldAsInteger(d.n, 0);
            // Rows come by UUID, so of two rows for one employee number the first counts.
            if (d.asistencia.contains(key)) continue;
            TAsistenciaCalculo horas{};
            // Columns 1 to 8, in the order of the statement, become hours 0 to 7; changing that
            // order changes what each slot means.
            for (int k = 0; k < 8; ++k)
                horas[static_cast<std::size_t>(k)] = static_cast<int>(d.data.FieldAsInteger(d.n, 1 + k));
            d.asistencia.insert(key, horas);
        }
        d.Close();
    }
    return d.asistencia.value(legajo, TAsistenciaCalculo{});
}

// An empty result says that the employee has no value of that name, which is different from a
// stored 0. The global value is not tried here; that is a separate question to VariableGlobal.
std::optional<double> TFuenteCalculoBase::VariableEmpleado(const QString& personal, const QString& nombre) {
    d_->LeerVariables();
    auto it = d_->empleado.constFind(personal);
    if (it == d_->empleado.cend()) return std::nullopt;
    auto v = it->constFind(nombre);
    if (v == it->cend()) return std::nullopt;
    return *v;
}

// As for the employee's values, absent and 0 are told apart.
std::optional<double> TFuenteCalculoBase::VariableGlobal(const QString& nombre) {
    d_->LeerVariables();
    auto it = d_->globales.constFind(nombre);
    if (it == d_->globales.cend()) return std::nullopt;
    return *it;
}

// The first call reads the whole table, inactive deductions included, so a deduction already on a
// slip still finds its limit. An unknown key gives a default TDeduccionTope.
TDeduccionTope TFuenteCalculoBase::Deduccion(const QString& uuid) {
    TDatos& d = *d_;
    if (!d.deduccionesLeidas) {
        d.deduccionesLeidas = true;
        d.Open(QStringLiteral("SELECT UUID, TIPO_IMPORTE, APLICA_TOPE, IMPORTE_TOPE, PORCENTAJE_TOPE FROM DEDUCCIONES"),
               {});
        for (; !d.Set().Eof(); d.Set().Next()) {
            TDeduccionTope t;
            t.tipoImporte = d.data.FieldAsString(d.n, 1);
            t.aplicaTope = Flag(d.data, d.n, 2);
            t.importeTope = d.data.FieldAsFloat(d.n, 3);
            t.porcentajeTope = d.data.FieldAsFloat(d.n, 4);
            d.topes.insert(Compared(d.data.FieldAsString(d.n, 0)), t);
        }
        d.Close();
    }
    return d.topes.value(Compared(uuid), TDeduccionTope{});
}

// Loads one run's view of the year: slips of other runs dated from 1 January of the year of
// `fecha` up to `fecha` itself. The employee and the slip are left out of the conditions so that
// one reading serves the whole run; AcumuladoAnual applies them.
void TFuenteCalculoBase::TDatos::LeerAnteriores(const QString& liquidacion, TDateTime fecha) {
    anterioresLeidos = true;
    anterioresDe = liquidacion;
    anterioresHasta = fecha;
    anteriores.clear();
    anterioresExactos = true;
    int ano = 0, mes = 0, dia = 0;
    DecodeDate(fecha, ano, mes, dia);
    // the conditions of the slip's own query but the employee's and the slip's key
    Open(QStringLiteral("SELECT LR.PERSONAL, LR.UUID, LR.NETO_GANANCIAS, LR.GANANCIAS FROM LIQ_RECIBOS LR JOIN "
                        "LIQUIDACIONES L ON L.UUID = LR.LIQUIDACION WHERE L.FECHA_LIQUIDACION BETWEEN ? AND ? AND "
                        "LR.LIQUIDACION <> ? AND L.ESTADO = 'A' AND LR.ESTADO = 'A'"),
         {Date(EncodeDate(ano, 1, 1)), Date(fecha), Text(liquidacion)});
    // An exact decimal has a scale of 0 or less, so 1 cannot be mistaken for a real one.
    int scaleNeto = 1, scaleGanancias = 1;  // 1: none seen yet
    for (; !Set().Eof(); Set().Next()) {
        const TFbValue* personal = Set().Field(0);
        const TFbValue* uuid = Set().Field(1);
        // a NULL key is equal to nothing, nor unequal: the query never counts it
        if (FbValueIsNull(personal) || FbValueIsNull(uuid)) continue;
        TReciboAnterior r{Compared(data.FieldAsString(n, 1)), *Set().Field(2), *Set().Field(3)};
        // A NULL amount says nothing about the scale and passes. Each column is checked against
        // its own scale: net amounts with scale -2 and then -4 clear the flag, while a different
        // scale in the other column does not.
        auto check = [&](const TFbValue& v, int& scale) {
            if (v.IsNull()) return;
            if (!EsDecimal(v) || (scale != 1 && scale != v.scale)) anterioresExactos = false;
            scale = v.scale;
        };
        check(r.neto, scaleNeto);
        check(r.ganancias, scaleGanancias);
        anteriores[Compared(data.FieldAsString(n, 0))].push_back(std::move(r));
    }
    Close();
}

// Sums the employee's earlier slips of the year, without the slip being computed and without those
// of its run. It normally works from the cached rows; the statement further down gives the same
// sums when these cannot be added exactly.
TAcumuladoAnual TFuenteCalculoBase::AcumuladoAnual(const QString& personal, const QString& recibo,
                                                   const QString& liquidacion, TDateTime fecha) {
    TDatos& d = *d_;
    if (!d.anterioresLeidos || d.anterioresDe != liquidacion || d.anterioresHasta != fecha)
        d.LeerAnteriores(liquidacion, fecha);
    // SUM of exact decimals: exact, of the column's scale; NULL (read as 0) without values
    TFbValue neto, ganancias;
    bool exacto = d.anterioresExactos;
    // Adds the scaled integers: 10050 and 2000 with scale -2 make 12050, that is 120.50. The sum
    // starts at the first amount that is not NULL and takes its scale from it, so a column without
    // amounts stays NULL.
    auto add = [&exacto](TFbValue& sum, const TFbValue& v) {
        if (v.IsNull()) return;
        if (sum.IsNull()) {
            sum = TFbValue::FromInteger(0);
            sum.scale = v.scale;
        }
        // A sum beyond 64 bits is abandoned, and the database computes both totals instead.
        if (__builtin_add_overflow(sum.integer, v.integer, &sum.integer)) exacto = false;
    };
    if (exacto) {
        const auto it = d.anteriores.constFind(Compared(personal));
        if (it != d.anteriores.cend()) {
            const QString propio = Compared(recibo);
            for (const TDatos::TReciboAnterior& r : *it) {
                // The slip's stored amounts from an earlier calculation must not count towards its
                // own new one.
                if (r.uuid == propio) continue;
                add(neto, r.neto);
                add(ganancias, r.ganancias);
            }
        }
    }
    if (!exacto) {
        // amounts that are no exact decimals of one scale: the database sums them
        int ano = 0, mes = 0, dia = 0;
        DecodeDate(fecha, ano, mes, dia);
        // The conditions of LeerAnteriores plus the employee and the slip, so both ways cover the
        // same rows; a change to one must be made in the other.
        d.Open(
            QStringLiteral("SELECT SUM(LR.NETO_GANANCIAS), SUM(LR.GANANCIAS) FROM LIQ_RECIBOS LR JOIN LIQUIDACIONES L "
                           "ON L.UUID = LR.LIQUIDACION WHERE LR.PERSONAL = ? AND L.FECHA_LIQUIDACION BETWEEN ? AND ? "
                           "AND LR.UUID <> ? AND LR.LIQUIDACION <> ? AND L.ESTADO = 'A' AND LR.ESTADO = 'A'"),
            {Text(personal), Date(EncodeDate(ano, 1, 1)), Date(fecha), Text(recibo), Text(liquidacion)});
        TAcumuladoAnual a;
        a.netoGanancias = d.data.FieldAsFloat(d.n, 0);
        a.ganancias = d.data.FieldAsFloat(d.n, 1);
        d.Close();
        return a;
    }
    TAcumuladoAnual a;
    a.netoGanancias = FbValueAsFloat(&neto);
    a.ganancias = FbValueAsFloat(&ganancias);
    return a;
}

const TFuenteCalculoBase::TDatos::TEscalaLeida& TFuenteCalculoBase::TDatos::Escala(int ano, int mes) {
    const auto found = escalas.find({ano, mes});
    // Found again for each further amount of the same year and month, so a run reads its scale
    // once.
    if (found != escalas.end()) return found->second;
    TEscalaLeida& escala = escalas[{ano, mes}];
    escala.exacta = true;
    // The bounds are prorated by the database in the columns' own type, as written.
    Open(
        QStringLiteral("SELECT GE.DE_MAS_DE * %1 / 12, GE.HASTA * %1 / 12, GE.FIJO, GE.PORCENTAJE, GE.SOBRE_EXCEDENTE "
                       "FROM GANANCIAS_ESCALA GE JOIN GANANCIAS G ON G.UUID = GE.GANANCIAS WHERE G.PERIODO_ANO = ? AND "
                       "G.ESTADO = 'A' AND GE.ESTADO = 'A' ORDER BY GE.UUID")
            .arg(QString::number(mes)),
        {Int(ano)});
    for (; !Set().Eof(); Set().Next()) {
        TTramoLeido t{*Set().Field(0),
                      *Set().Field(1),
                      {data.FieldAsFloat(n, 2), data.FieldAsFloat(n, 3), data.FieldAsFloat(n, 4)}};
        // A bound that is neither NULL nor an exact decimal sends the comparisons for this scale
        // to the database. A NULL bound does not, as Tramo and FueraDeEscala can pass over it.
        for (const TFbValue* v : {&t.desde, &t.hasta})
            if (!v->IsNull() && !EsDecimal(*v)) escala.exacta = false;
        escala.tramos.push_back(std::move(t));
    }
    Close();
    return escala;
}

// Finds the bracket of an accumulated amount. With annual bounds 1200 and 2400, month 3 gives 300
// and 600: an amount of 300 belongs to the bracket, 600 no longer does. If brackets overlap, the
// first by UUID wins; without a match the result is empty.
std::optional<TTramoGanancias> TFuenteCalculoBase::Tramo(int ano, int mes, double acumulado) {
    TDatos& d = *d_;
    const TDatos::TEscalaLeida& escala = d.Escala(ano, mes);
    // compared as the database compares them: the amount's decimal text, exactly
    const TFbValue a = DecimalValue(acumulado);
    if (escala.exacta && EsDecimal(a)) {
        for (const TDatos::TTramoLeido& t : escala.tramos) {
            if (t.desde.IsNull() || t.hasta.IsNull()) continue;  // a comparison with NULL holds for no amount
            if (CompararDecimales(t.desde, a) <= 0 && CompararDecimales(t.hasta, a) > 0) return t.tramo;
        }
        return std::nullopt;
    }
    const TDecimal decimal = DecimalOf(acumulado);
    const QString m = QString::number(mes);
    std::vector<TFbValue> params{Int(ano)};
    // Added twice because the amount stands twice in the statement, after the year. When the
    // amount is written as a literal the list is empty and both lines add nothing.
    params.insert(params.end(), decimal.params.begin(), decimal.params.end());
    params.insert(params.end(), decimal.params.begin(), decimal.params.end());
    d.Open(QStringLiteral("SELECT GE.FIJO, GE.PORCENTAJE, GE.SOBRE_EXCEDENTE FROM GANANCIAS_ESCALA GE JOIN GANANCIAS G "
                          "ON G.UUID = GE.GANANCIAS WHERE G.PERIODO_ANO = ? AND GE.DE_MAS_DE * %1 / 12 <= %2 AND "
                          "GE.HASTA * %1 / 12 > %2 AND G.ESTADO = 'A' AND GE.ESTADO = 'A' ORDER BY GE.UUID")
               .arg(m, decimal.sql),
           params);
    std::optional<TTramoGanancias> tramo;
    // Takes the first row only, in the same UUID order as the comparison in memory.
    if (!d.Set().Eof()) {
        tramo = TTramoGanancias{d.data.FieldAsFloat(d.n, 0), d.data.FieldAsFloat(d.n, 1), d.data.FieldAsFloat(d.n, 2)};
    }
    d.Close();
    return tramo;
}

// Explains an amount for which Tramo found nothing; it does not check again that no bracket fits.
// There may be no scale for the year, the amount may lie below every lower bound, or it may reach
// one and still fit nowhere. With one bracket from 300 to 600, 50 is below the scale and 700 is
// outside the brackets.
TFueraDeEscala TFuenteCalculoBase::FueraDeEscala(int ano, int mes, double acumulado) {
    TDatos& d = *d_;
    const TDatos::TEscalaLeida& escala = d.Escala(ano, mes);
    const TFbValue a = DecimalValue(acumulado);
    if (escala.exacta && EsDecimal(a)) {
        if (escala.tramos.empty()) return TFueraDeEscala::SinEscala;
        for (const TDatos::TTramoLeido& t : escala.tramos)
            if (!t.desde.IsNull() && CompararDecimales(t.desde, a) <= 0) return TFueraDeEscala::FueraDeTramos;
        return TFueraDeEscala::DebajoDeLaEscala;
    }
    const TDecimal decimal = DecimalOf(acumulado);
    // Here the amount comes before the year, because its '?' is in the select list, ahead of the
    // WHERE.
    std::vector<TFbValue> params(decimal.params);
    params.push_back(Int(ano));
    d.Open(QStringLiteral("SELECT COUNT(*), SUM(IIF(GE.DE_MAS_DE * %1 / 12 <= %2, 1, 0)) FROM GANANCIAS_ESCALA GE JOIN "
                          "GANANCIAS G ON G.UUID = GE.GANANCIAS WHERE G.PERIODO_ANO = ? AND G.ESTADO = 'A' AND "
                          "GE.ESTADO = 'A'")
               .arg(QString::number(mes), decimal.sql),
           params);
    const qint64 tramos = d.data.FieldAsInteger(d.n, 0);
    const qint64 alcanzados = d.data.FieldAsInteger(d.n, 1);
    d.Close();
    // Tested first: with no brackets the SUM is NULL and its value means nothing.
    if (tramos == 0) return TFueraDeEscala::SinEscala;
    return alcanzados > 0 ? TFueraDeEscala::FueraDeTramos : TFueraDeEscala::DebajoDeLaEscala;
}

// Adds BASE_SAC within each month and then takes the highest month: slips of 100 and 50 in one
// month and 120 in the next give 150, not 120. Both end months count, and all of them belong to
// the one year given.
double TFuenteCalculoBase::MejorMesSAC(const QString& personal, int desde, int hasta, int ano) {
    TDatos& d = *d_;
    d.Open(
        QStringLiteral("SELECT MAX(S) FROM (SELECT SUM(LR.BASE_SAC) AS S FROM LIQ_RECIBOS LR JOIN LIQUIDACIONES L ON "
                       "LR.LIQUIDACION = L.UUID WHERE LR.PERSONAL = ? AND L.PERIODO_MES BETWEEN ? AND ? AND "
                       "L.PERIODO_ANO = ? AND L.ESTADO = 'A' AND LR.ESTADO = 'A' GROUP BY L.PERIODO_MES, "
                       "L.PERIODO_ANO)"),
        {Text(personal), Int(desde), Int(hasta), Int(ano)});
    const double best = d.data.FieldAsFloat(d.n, 0);
    d.Close();
    return best;
}

}  // namespace tarvelo
