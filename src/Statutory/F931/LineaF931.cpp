/*
 * Turns a slip into one fixed-width line of sixty fields. The slip's values are first gathered in
 * a TValoresReciboF931, either from the object in memory or from a database row, and both ways
 * sort the properties with ClaseDe so that they agree. LineaF931 then writes the fields in number
 * order from those values and from the texts the caller looked up. Amounts travel as whole numbers
 * of 1/10000, so sums are exact, and an amount that cannot be held becomes a marker too wide for
 * its field. The field table, the property classes and the calls in LineaF931 have to be changed
 * together.
 */
#include "Statutory/F931/LineaF931.h"

#include <limits>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Data/SystemData.h"
#include "Payroll/Model/Cuit.h"
#include "Statutory/EmpleadoAfip.h"
#include "Statutory/F931/ReciboSueldoF931.h"

namespace tarvelo {

const QString kCuilInvalido = QStringLiteral("CUIL inválido");
// LineaF931 does not raise this one: it sees a single slip, and a repeat shows only when several
// are compared.
const QString kCuilRepetido = QStringLiteral("CUIL repetido");

namespace {

using R = TReciboSueldoF931;

// Entry n - 1 describes field n, in the order LineaF931 writes them: entry 35 is the sum in field
// 36. An entry too many does not compile, but one too few leaves a null pointer at the end and
// shifts the names after the gap.
const char* const kFuentes[kCamposF931] = {"CUIL",
                                           "NOMBRE",
                                           "CONYUGUE",
                                           "HIJOS",
                                           "SITUACION1",
                                           "CONDICION",
                                           "ACTIVIDAD",
                                           "ZONA",
                                           "APORTE_ADICIONAL_SEG_SOCIAL",
                                           "MODALIDAD",
                                           "OBRA_SOCIAL",
                                           "ADHERENTES",
                                           "TOTAL",
                                           "REMUNERACION1",
                                           "constante",
                                           "constante",
                                           "CONTRIB_ADICIONAL_OBRA_SOCIAL",
                                           "constante",
                                           "constante",
                                           "DESCRIPCION de ZONA",
                                           "REMUNERACION2",
                                           "REMUNERACION3",
                                           "REMUNERACION4",
                                           "SINIESTRADO",
                                           "CORRESPONDE_REDUCCION",
                                           "constante",
                                           "TIPO_EMPLEADOR de la empresa",
                                           "APORTE_ADICIONAL_OBRA_SOCIAL",
                                           "constante",
                                           "SITUACION1",
                                           "DIA1",
                                           "SITUACION2",
                                           "DIA2",
                                           "SITUACION3",
                                           "DIA3",
                                           "SUELDO + ADICIONAL_REMUNERATIVO",
                                           "SAC",
                                           "ADICIONAL_HORAS_EXTRAS",
                                           "ADICIONAL_ZONA_DESFAVORABLE",
                                           "VACACIONES",
                                           "DIAS",
                                           "REMUNERACION5",
                                           "CONVENCIONADO",
                                           "REMUNERACION6",
                                           "constante",
                                           "ADICIONAL_REMUNERATIVO",
                                           "PREMIO",
                                           "REMUNERACION8",
                                           "REMUNERACION7",
                                           "HORAS_EXTRAS",
                                           "ADICIONAL_NO_REMUNERATIVO",
                                           "MATERNIDAD",
                                           "constante",
                                           "REMUNERACION9",
                                           "CONTRIB_TAREA_DIF_SEG_SOCIAL",
                                           "HORAS",
                                           "SEGURO_VIDA",
                                           "MNI_A_DETRAER",
                                           "INCREMENTO_SALARIAL_DECRETO_14",
                                           "REMUNERACION11"};

// Exactly nine characters, the width of the amount fields it fills, with the decimal comma already
// in place.
const QString kCero9 = QStringLiteral("000000,00");

// What a property of the slip is to a line.
enum class TClase { Clave, Numero, Marca, Texto, Nada };

// Decides how both readers fetch a property: links as keys, flags as 1 or 0, the CUIL as text, and
// iEstado not at all. Whatever is not listed falls to Numero, so a new link, flag or text property
// must be added here or it will be read as a number.
TClase ClaseDe(int index) {
    switch (index) {
        case R::iLiquidacionF931:
        case R::iPersonal:
        case R::iTipoEmpleador:
        case R::iZona:
        case R::iCondicion:
        case R::iActividad:
        case R::iModalidad:
        case R::iSiniestrado:
        case R::iSituacion1:
        case R::iSituacion2:
        case R::iSituacion3:
        case R::iObraSocial: return TClase::Clave;
        case R::iConyugue:
        case R::iSeguroVida:
        case R::iConvencionado: return TClase::Marca;
        case R::iCuil: return TClase::Texto;
        case R::iEstado: return TClase::Nada;
        default: return TClase::Numero;
    }
}

constexpr qint64 kUnidad = 10000;  // the columns' scale
// A value no column could hold (the field refuses it as too wide).
constexpr qint64 kFueraDeRango = std::numeric_limits<qint64>::max();

// A whole number as its digits; NULL as empty (zeros once padded).
QString Digits(const TValoresReciboF931& v, int index) {
    // The division below removes the scale and cuts any fraction: a stored 30000 gives "3", and
    // 25000 gives "2".
    const std::optional<qint64>& n = v.numeros[static_cast<size_t>(index)];
    return n ? QString::number(*n / kUnidad) : QString();
}

// As stored, in 1/10000; NULL as 0.
qint64 Value(const TValoresReciboF931& v, int index) { return v.numeros[static_cast<size_t>(index)].value_or(0); }

// NULL reads as 0 and so as not set.
bool Flag(const TValoresReciboF931& v, int index) { return Value(v, index) != 0; }

// A property's amount as its column stores it.
qint64 Stored(double value) {
    // Rounds to the four decimals of the columns, so 1234.5 becomes 12345000. An amount that
    // TMoney cannot hold turns into kFueraDeRango instead of a wrong figure.
    const std::optional<TMoney> amount = TMoney::FromDouble(value, TRounding::HalfUp);
    return amount ? amount->Units() : kFueraDeRango;
}

// The sum of two amounts as the columns store them, so it is exact.
qint64 StoredSum(qint64 a, qint64 b) {
    // The marker is passed on before adding, since it is not an amount. A sum that overflows gives
    // the marker as well; 1000.00 plus 250.50 is 10000000 + 2505000 = 12505000.
    if (a == kFueraDeRango || b == kFueraDeRango) return kFueraDeRango;
    const std::optional<TMoney> x = TMoney::FromUnits(a), y = TMoney::FromUnits(b);
    const std::optional<TMoney> sum = x && y ? x->Plus(*y) : std::nullopt;
    return sum ? sum->Units() : kFueraDeRango;
}

}  // namespace

// Walks the properties by index and files each under that same index. Flags end up with a value, 1
// or 0 in the columns' scale, whereas a NULL number keeps none, so that Digits can tell it from a
// zero.
TValoresReciboF931 ValoresReciboF931(const TReciboSueldoF931& slip) {
    TValoresReciboF931 v;
    v.uuid = slip.Uuid.trimmed();
    for (int i = 0; i < R::kPropertyCount; ++i) {
        const auto k = static_cast<size_t>(i);
        switch (ClaseDe(i)) {
            case TClase::Clave: v.claves[k] = slip.Link(i)->GetLinkedUuid().trimmed(); break;
            case TClase::Marca: v.numeros[k] = slip.Basic(i)->GetAsBoolean() ? kUnidad : 0; break;
            case TClase::Texto: v.cuil = slip.Basic(i)->GetAsString().trimmed(); break;
            case TClase::Numero:
                if (!slip.Basic(i)->IsNull()) v.numeros[k] = Stored(slip.Basic(i)->GetAsFloat());
                break;
            case TClase::Nada: break;
        }
    }
    return v;
}

// Takes the column names from a slip created just for this, on the first call, and keeps the
// joined text. UUID leads and the properties follow in index order, including iEstado, which is
// not read: leaving it out would shift the columns after it for ValoresReciboF931DeFila.
QString ColumnasReciboF931() {
    static const QString columns = [] {
        const TSystemObjectPtr slip = SystemObjectFactory().CreateObject(TReciboSueldoF931::StaticClass());
        QStringList names{QStringLiteral("R.UUID")};
        for (int i = 0; i < R::kPropertyCount; ++i) names << QStringLiteral("R.") + slip->PropertyByIndex(i)->Name;
        return names.join(QStringLiteral(", "));
    }();
    return columns;
}

TValoresReciboF931 ValoresReciboF931DeFila(TSystemData& data, int n, int first) {
    TValoresReciboF931 v;
    v.uuid = data.FieldAsString(n, first).trimmed();
    for (int i = 0; i < R::kPropertyCount; ++i) {
        const auto k = static_cast<size_t>(i);
        // The UUID occupies `first`, so property i is one further along: with first = 2, property
        // 0 is in column 3 and property 4 in column 7.
        const int c = first + 1 + i;
        switch (ClaseDe(i)) {
            case TClase::Clave: v.claves[k] = data.FieldAsString(n, c).trimmed(); break;
            case TClase::Marca: v.numeros[k] = ColumnaLogica(data, n, c) ? kUnidad : 0; break;
            case TClase::Texto: v.cuil = data.FieldAsString(n, c).trimmed(); break;
            case TClase::Numero:
                // The units must be on the same 1/10000 scale as those from Stored, or a slip in
                // memory and its row would give different lines.
                if (!data.FieldIsNull(n, c)) v.numeros[k] = ColumnaImporte(data, n, c).Units();
                break;
            case TClase::Nada: break;
        }
    }
    return v;
}

QString FuenteCampoF931(int field) {
    // Fields count from 1 and the table from 0; a number outside 1 to 60 gives an empty text.
    return field >= 1 && field <= kCamposF931 ? QString::fromLatin1(kFuentes[field - 1]) : QString();
}

// Each call names its field and, unless it is a flag or a constant, its width. Counting one
// character per flag, the widths add up to kLineaF931Ancho, so widening one field moves the ones
// behind it and changes the total.
TFixedWidthRecord LineaF931(const TValoresReciboF931& v, const TTextosF931& t) {
    TFixedWidthRecord r;
    // Amounts pass through here, which gives them the decimal comma in one place; money adds the
    // lookup by property, with NULL as 0.
    const auto amount = [&](int field, qint64 stored, int width) {
        r.StoredAmount(field, stored, width, TAmountStyle::DecimalComma);
    };
    const auto money = [&](int field, int index, int width) { amount(field, Value(v, index), width); };
    const auto flag = [&](int field, int index) { r.Flag(field, Flag(v, index)); };

    const QString cuil = CuitDigits(v.cuil);
    // The check runs on what CuitDigits returns, not on the text as typed. The field is written
    // either way, and an empty fault means the number was accepted.
    r.Raw(1, cuil, 11, CuitValido(cuil) ? QString() : kCuilInvalido);
    r.Text(2, t.nombre, 30);
    flag(3, R::iConyugue);
    r.Number(4, Digits(v, R::iHijos), 2);
    r.Code(5, t.situacion1, 2);
    r.Code(6, t.condicion, 2);
    r.Code(7, t.actividad, 3);
    r.Code(8, t.zona, 2);
    money(9, R::iAporteAdicionalSegSocial, 5);
    r.Code(10, t.modalidad, 3);
    r.Code(11, t.obraSocial, 6);
    r.Number(12, Digits(v, R::iAdherentes), 2);
    money(13, R::iTotal, 12);
    money(14, R::iRemuneracion1, 12);
    r.Constant(15, kCero9);
    r.Constant(16, kCero9);
    money(17, R::iContribAdicionalObraSocial, 9);
    r.Constant(18, kCero9);
    r.Constant(19, kCero9);
    r.Text(20, t.zonaDescripcion, 50);
    money(21, R::iRemuneracion2, 12);
    money(22, R::iRemuneracion3, 12);
    money(23, R::iRemuneracion4, 12);
    r.Code(24, t.siniestrado, 2);
    r.Flag(25, t.correspondeReduccion);
    r.Constant(26, kCero9);
    r.Code(27, t.tipoEmpleadorEmpresa, 1);
    money(28, R::iAporteAdicionalObraSocial, 9);
    // the capitalisation regime ("0") ended in 2008: everyone is in the distribution regime
    r.Constant(29, QStringLiteral("1"));
    r.Code(30, t.situacion1, 2);
    r.Number(31, Digits(v, R::iDia1), 2);
    // Fields 32 to 35 are filled even when the employee had fewer than three situations: the last
    // one known is repeated with an empty day. With codes 01 and 05 from days 1 and 15, field 32
    // is 05, 33 is 15, 34 is 05 again and 35 has no day. Without a second situation the first
    // fills both places, and a third is ignored.
    if (!t.situacion2.isEmpty()) {
        r.Code(32, t.situacion2, 2);
        r.Number(33, Digits(v, R::iDia2), 2);
        if (!t.situacion3.isEmpty()) {
            r.Code(34, t.situacion3, 2);
            r.Number(35, Digits(v, R::iDia3), 2);
        } else {
            r.Code(34, t.situacion2, 2);
            r.Number(35, QString(), 2);
        }
    } else {
        r.Code(32, t.situacion1, 2);
        r.Number(33, QString(), 2);
        r.Code(34, t.situacion1, 2);
        r.Number(35, QString(), 2);
    }
    // Added in stored units rather than as doubles, so no rounding creeps in. Field 46 gives the
    // second part again on its own.
    amount(36, StoredSum(Value(v, R::iSueldo), Value(v, R::iAdicionalRemunerativo)), 12);
    money(37, R::iSac, 12);
    money(38, R::iAdicionalHorasExtras, 12);
    money(39, R::iAdicionalZonaDesfavorable, 12);
    money(40, R::iVacaciones, 12);
    // Days are a count written in an amount field. Dividing and multiplying back drops any
    // fraction: 305000, or 30.5 days, becomes 300000. The out-of-range marker stays far too large
    // for nine characters and is still refused.
    amount(41, Value(v, R::iDias) / kUnidad * kUnidad, 9);
    money(42, R::iRemuneracion5, 12);
    flag(43, R::iConvencionado);
    money(44, R::iRemuneracion6, 12);
    r.Constant(45, QStringLiteral("0"));
    money(46, R::iAdicionalRemunerativo, 12);
    money(47, R::iPremio, 12);
    // Number 8 comes before number 7 here, and kFuentes lists them in the same order; swapping one
    // alone would make a refusal name the wrong property.
    money(48, R::iRemuneracion8, 12);
    money(49, R::iRemuneracion7, 12);
    r.Number(50, Digits(v, R::iHorasExtras), 3);
    money(51, R::iAdicionalNoRemunerativo, 12);
    money(52, R::iMaternidad, 12);
    r.Constant(53, kCero9);
    money(54, R::iRemuneracion9, 12);
    money(55, R::iContribTareaDifSegSocial, 9);
    r.Number(56, Digits(v, R::iHoras), 3);
    flag(57, R::iSeguroVida);
    money(58, R::iMniADetraer, 12);
    money(59, R::iIncrementoSalarialDecreto14, 12);
    money(60, R::iRemuneracion11, 12);
    return r;
}

// Goes through the same values as a stored row does, so the formatting rules exist only once.
TFixedWidthRecord LineaF931(const TReciboSueldoF931& slip, const TTextosF931& textos) {
    return LineaF931(ValoresReciboF931(slip), textos);
}

}  // namespace tarvelo
