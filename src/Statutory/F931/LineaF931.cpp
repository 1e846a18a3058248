#include "Statutory/F931/LineaF931.h"

#include "Framework/Core/SqlText.h"
#include "Statutory/Cuit.h"
#include "Statutory/F931/ReciboSueldoF931.h"

namespace tarvelo {

const QString kCuilInvalido = QStringLiteral("CUIL inválido");
const QString kCuilRepetido = QStringLiteral("CUIL repetido");

namespace {

using R = TReciboSueldoF931;

const char* const kFuentes[kCamposF931] = {
    "CUIL", "NOMBRE", "CONYUGUE", "HIJOS", "SITUACION1", "CONDICION", "ACTIVIDAD", "ZONA",
    "APORTE_ADICIONAL_SEG_SOCIAL", "MODALIDAD", "OBRA_SOCIAL", "ADHERENTES", "TOTAL", "REMUNERACION1", "constante",
    "constante", "CONTRIB_ADICIONAL_OBRA_SOCIAL", "constante", "constante", "DESCRIPCION de ZONA", "REMUNERACION2",
    "REMUNERACION3", "REMUNERACION4", "SINIESTRADO", "CORRESPONDE_REDUCCION", "constante",
    "TIPO_EMPLEADOR de la empresa", "APORTE_ADICIONAL_OBRA_SOCIAL", "constante", "SITUACION1", "DIA1", "SITUACION2",
    "DIA2", "SITUACION3", "DIA3", "SUELDO + ADICIONAL_REMUNERATIVO", "SAC", "ADICIONAL_HORAS_EXTRAS",
    "ADICIONAL_ZONA_DESFAVORABLE", "VACACIONES", "DIAS", "REMUNERACION5", "CONVENCIONADO", "REMUNERACION6",
    "constante", "ADICIONAL_REMUNERATIVO", "PREMIO", "REMUNERACION8", "REMUNERACION7", "HORAS_EXTRAS",
    "ADICIONAL_NO_REMUNERATIVO", "MATERNIDAD", "constante", "REMUNERACION9", "CONTRIB_TAREA_DIF_SEG_SOCIAL", "HORAS",
    "SEGURO_VIDA", "MNI_A_DETRAER", "INCREMENTO_SALARIAL_DECRETO_14", "REMUNERACION11"};

const QString kCero9 = QStringLiteral("000000,00");

// An integer property as its digits; NULL as empty (zeros once padded).
QString Digits(const TReciboSueldoF931& slip, int index) {
    TBasicProperty* p = slip.Basic(index);
    return p->IsNull() ? QString() : QString::number(p->GetAsInteger());
}

double Value(const TReciboSueldoF931& slip, int index) {
    TBasicProperty* p = slip.Basic(index);
    return p->IsNull() ? 0.0 : p->GetAsFloat();
}

// The sum of two amounts as the columns store them, so it is exact.
double StoredSum(double a, double b) {
    qint64 sa = 0, sb = 0;
    SqlScaledValue(a, 4, sa);
    SqlScaledValue(b, 4, sb);
    return static_cast<double>(sa + sb) / 10000.0;
}

}  // namespace

QString FuenteCampoF931(int field) {
    return field >= 1 && field <= kCamposF931 ? QString::fromLatin1(kFuentes[field - 1]) : QString();
}

TFixedWidthRecord LineaF931(const TReciboSueldoF931& slip, const TTextosF931& t) {
    TFixedWidthRecord r;
    const auto amount = [&](int field, double value, int width) {
        r.Amount(field, value, width, TAmountStyle::DecimalComma);
    };
    const auto money = [&](int field, int index, int width) { amount(field, Value(slip, index), width); };
    const auto flag = [&](int field, int index) { r.Flag(field, slip.Basic(index)->GetAsBoolean()); };

    const QString cuil = CuitDigits(slip.Basic(R::iCuil)->GetAsString().trimmed());
    r.Raw(1, cuil, 11, CuitValido(cuil) ? QString() : kCuilInvalido);
    r.Text(2, t.nombre, 30);
    flag(3, R::iConyugue);
    r.Number(4, Digits(slip, R::iHijos), 2);
    r.Code(5, t.situacion1, 2);
    r.Code(6, t.condicion, 2);
    r.Code(7, t.actividad, 3);
    r.Code(8, t.zona, 2);
    money(9, R::iAporteAdicionalSegSocial, 5);
    r.Code(10, t.modalidad, 3);
    r.Code(11, t.obraSocial, 6);
    r.Number(12, Digits(slip, R::iAdherentes), 2);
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
    r.Number(31, Digits(slip, R::iDia1), 2);
    if (!t.situacion2.isEmpty()) {
        r.Code(32, t.situacion2, 2);
        r.Number(33, Digits(slip, R::iDia2), 2);
        if (!t.situacion3.isEmpty()) {
            r.Code(34, t.situacion3, 2);
            r.Number(35, Digits(slip, R::iDia3), 2);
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
    amount(36, StoredSum(Value(slip, R::iSueldo), Value(slip, R::iAdicionalRemunerativo)), 12);
    money(37, R::iSac, 12);
    money(38, R::iAdicionalHorasExtras, 12);
    money(39, R::iAdicionalZonaDesfavorable, 12);
    money(40, R::iVacaciones, 12);
    amount(41, static_cast<double>(slip.Basic(R::iDias)->IsNull() ? 0 : slip.Basic(R::iDias)->GetAsInteger()), 9);
    money(42, R::iRemuneracion5, 12);
    flag(43, R::iConvencionado);
    money(44, R::iRemuneracion6, 12);
    r.Constant(45, QStringLiteral("0"));
    money(46, R::iAdicionalRemunerativo, 12);
    money(47, R::iPremio, 12);
    money(48, R::iRemuneracion8, 12);
    money(49, R::iRemuneracion7, 12);
    r.Number(50, Digits(slip, R::iHorasExtras), 3);
    money(51, R::iAdicionalNoRemunerativo, 12);
    money(52, R::iMaternidad, 12);
    r.Constant(53, kCero9);
    money(54, R::iRemuneracion9, 12);
    money(55, R::iContribTareaDifSegSocial, 9);
    r.Number(56, Digits(slip, R::iHoras), 3);
    flag(57, R::iSeguroVida);
    money(58, R::iMniADetraer, 12);
    money(59, R::iIncrementoSalarialDecreto14, 12);
    money(60, R::iRemuneracion11, 12);
    return r;
}

}  // namespace tarvelo
