/*
 * Builds the four kinds of fixed-width record of the LSD file: the header, the employee's payment
 * data, one concept line, and the employee's codes and bases. Each builder adds its fields by
 * number and in order, and returns the record without writing it anywhere. A value that cannot go
 * in the file is added as an empty field with a reason, so the rest of the record is still built.
 * CampoLSD names fields by the same numbers, so a change to a builder's layout needs the same
 * change in its table.
 */
#include "Statutory/Lsd/RegistrosLsd.h"

#include "Payroll/Calculation/RutinasLiquidacion.h"
#include "Payroll/Model/Cbu.h"
#include "Payroll/Model/Cuit.h"
#include "Platform/Base/NumberText.h"
#include "Statutory/Lsd/RecalculoLsd.h"
#include "Statutory/Lsd/ReciboSueldoDetalleLsd.h"
#include "Statutory/Lsd/ReciboSueldoLsd.h"

namespace tarvelo {

namespace {

using R = TReciboSueldoLSD;
using D = TReciboSueldoDetalleLSD;

const QString kCuitInvalido = QStringLiteral("no es un número válido de 11 dígitos");
const QString kCbuInvalido = QStringLiteral("no es una CBU válida de 22 dígitos");
const QString kSinCuenta = QStringLiteral("el empleado no tiene cuenta principal");
const QString kVacio = QStringLiteral("vacío");
const QString kMesInvalido = QStringLiteral("no es un mes de 1 a 12");


// Slot 0 is a filler in these tables, so that a field's number is its index.
const char* const kCampos01[] = {"",     "constante",  "CUIT",      "constante",          "PERIODO_ANO", "PERIODO_MES",
                                 "TIPO", "NUMERO_LSD", "constante", "cantidad de recibos"};
const char* const kCampos02[] = {"",    "constante", "CUIL",       "LEGAJO",  "SECTOR",
                                 "CBU", "constante", "FECHA_PAGO", "blancos", "FORMA_PAGO"};
const char* const kCampos03[] = {"",        "constante",      "CUIL",   "CODIGO del concepto", "CANTIDAD", "UNIDAD",
                                 "IMPORTE", "INDICADOR_TIPO", "blancos"};
// SITUACION1 appears twice because the record carries it in fields 10 and 16. REMUNERACION10
// stands apart from the other nine, in field 46.
const char* const kCampos04[] = {"",
                                 "constante",
                                 "CUIL",
                                 "CONYUGUE",
                                 "HIJOS",
                                 "TRABAJADOR_CCT",
                                 "SEGURO_VIDA",
                                 "CORRESPONDE_REDUCCION",
                                 "TIPO_EMPLEADOR de la empresa",
                                 "constante",
                                 "SITUACION1",
                                 "CONDICION",
                                 "ACTIVIDAD",
                                 "MODALIDAD",
                                 "SINIESTRADO",
                                 "ZONA",
                                 "SITUACION1",
                                 "DIA1",
                                 "SITUACION2",
                                 "DIA2",
                                 "SITUACION3",
                                 "DIA3",
                                 "DIAS",
                                 "HORAS",
                                 "APORTE_ADICIONAL_SEG_SOCIAL",
                                 "CONTRIB_TAREA_DIF_SEG_SOCIAL",
                                 "OBRA_SOCIAL",
                                 "ADHERENTES",
                                 "APORTE_ADICIONAL_OBRA_SOCIAL",
                                 "CONTRIB_ADICIONAL_OBRA_SOCIAL",
                                 "BCD_APORTE_OS_FSR",
                                 "BCD_CONTRIBUCIONES_OS_FSR",
                                 "BCD_RIESGOS_TRABAJO",
                                 "MATERNIDAD_ANSES",
                                 "BRUTO",
                                 "REMUNERACION1",
                                 "REMUNERACION2",
                                 "REMUNERACION3",
                                 "REMUNERACION4",
                                 "REMUNERACION5",
                                 "REMUNERACION6",
                                 "REMUNERACION7",
                                 "REMUNERACION8",
                                 "REMUNERACION9",
                                 "BCD_APORTE_SEG_SOCIAL",
                                 "BCD_CONTRIBS_SEG_SOCIAL",
                                 "REMUNERACION10",
                                 "MNI_A_DETRAER"};

// An integer property as its digits; NULL as empty (zeros once padded).
QString Digits(const TSystemObject& object, int index) {
    auto* p = static_cast<TBasicProperty*>(object.PropertyByIndex(index));
    return p->IsNull() ? QString() : QString::number(p->GetAsInteger());
}

// An amount property as its column stores it; NULL as 0.
std::optional<TMoney> Value(const TSystemObject& object, int index) {
    // An amount TMoney cannot hold gives no value, which is different from the zero of a NULL
    // column. The builders pass it on to Amount as it is.
    auto* p = static_cast<TBasicProperty*>(object.PropertyByIndex(index));
    return p->IsNull() ? TMoney() : TMoney::FromDouble(p->GetAsFloat(), TRounding::HalfUp);
}

// NULL counts as false.
bool Flag(const TSystemObject& object, int index) {
    auto* p = static_cast<TBasicProperty*>(object.PropertyByIndex(index));
    return !p->IsNull() && p->GetAsBoolean();
}

// The CUIL or CUIT digits, refused unless eleven with the right check digit.
void Cuit(TFixedWidthRecord& r, int field, const QString& stored) {
    const QString digits = CuitDigits(stored.trimmed());
    r.Raw(field, CuitValido(digits) ? digits : QString(), 11, CuitValido(digits) ? QString() : kCuitInvalido);
}

QString Cuil(const TReciboSueldoLSD& slip) { return slip.Basic(R::iCuil)->GetAsString(); }

}  // namespace

// The record number is tested before it indexes counts, so numbers out of range give an empty name
// instead of reading past the arrays. CampoLSD(4, 16) gives "SITUACION1", while CampoLSD(3, 9) is
// empty because record 03 has 8 fields.
QString CampoLSD(int registro, int field) {
    const int counts[5] = {0, 9, 9, 8, 47};
    const char* const* names[5] = {nullptr, kCampos01, kCampos02, kCampos03, kCampos04};
    if (registro < 1 || registro > 4 || field < 1 || field > counts[registro]) return QString();
    return QString::fromUtf8(names[registro][field]);
}

TFixedWidthRecord Registro01LSD(const TCabeceraLSD& c) {
    TFixedWidthRecord r;
    r.Constant(1, QStringLiteral("01"));
    Cuit(r, 2, c.cuit);
    r.Constant(3, QStringLiteral("SJ"));
    // the year as stored: four digits or the file is refused
    const QString ano = c.periodoAno.trimmed();
    // The size test alone would accept "20a4" or "0999": the first converts to 0 and the second to
    // 999, so both fail the second test.
    if (ano.size() == 4 && ano.toInt() >= 1000)
        r.Code(4, ano, 4);
    else
        r.Raw(4, QString(), 4, ano.isEmpty() ? kVacio : ExceedsWidthReason(4));
    // a month the run never had (NULL reads as 0) or no month at all is refused like the year
    if (c.periodoMes >= 1 && c.periodoMes <= 12)
        r.Number(5, c.periodoMes, 2);
    else
        r.Raw(5, QString(), 2, kMesInvalido);
    r.Text(6, c.tipo, 1);
    r.Number(7, c.numeroLsd, 5);
    r.Constant(8, QStringLiteral("30"));
    r.Number(9, c.recibos, 6);
    return r;
}

// The date comes with a separate null flag, since a TDateTime alone does not tell that it was
// never set.
TFixedWidthRecord Registro02LSD(const TReciboSueldoLSD& slip, const TEmpleadoExportLSD& e, bool fechaPagoNula,
                                TDateTime fechaPago, const QString& formaPago) {
    TFixedWidthRecord r;
    r.Constant(1, QStringLiteral("02"));
    Cuit(r, 2, Cuil(slip));
    // the layout takes the legajo as alphanumeric: digits keep their zero fill, any other
    // legajo goes as written, left-aligned
    const QString legajo = e.legajo.trimmed();
    // "123" becomes "0000000123", while "A12" is written as it is and followed by seven blanks.
    // The length is checked here only for legajos that are not all digits.
    if (AllDigits(legajo))
        r.Code(3, legajo, 10);
    else if (legajo.size() > 10)
        r.Raw(3, QString(), 10, ExceedsWidthReason(10));
    else
        r.Text(3, legajo, 10);
    r.Text(4, e.sector, 50);
    // Only payment form "3" needs an account. A missing CBU and a wrong one get different reasons,
    // because one calls for adding a main account and the other for correcting it.
    if (formaPago == QLatin1String("3")) {
        const QString cbu = e.cbu.trimmed();
        if (CbuValido(cbu))
            r.Code(5, cbu, 22);
        else
            r.Raw(5, QString(), 22, cbu.isEmpty() ? kSinCuenta : kCbuInvalido);
    } else {
        r.Text(5, QString(), 22);  // cash or cheque: no account
    }
    r.Constant(6, QStringLiteral("000"));
    if (fechaPagoNula)
        r.Raw(7, QString(), 8, kVacio);
    else
        r.Code(7, FormatDateTime(QStringLiteral("yyyymmdd"), fechaPago), 8);
    // Eight blanks that hold the place of field 8; without them the payment form would move out of
    // its column.
    r.Text(8, QString(), 8);
    r.Text(9, formaPago, 1);
    return r;
}

// The widths add up to 51 characters: 2, 11, 10, 5, 1, 15, 1 and 6. IMPORTE and INDICADOR_TIPO are
// taken as the line's save left them and are not worked out again from the three amounts.
TFixedWidthRecord Registro03LSD(const TReciboSueldoLSD& slip, const TReciboSueldoDetalleLSD& line,
                                const QString& codigoConcepto) {
    TFixedWidthRecord r;
    r.Constant(1, QStringLiteral("03"));
    Cuit(r, 2, Cuil(slip));
    // the concept list's form of the code: zero-filled to ten
    const QString codigo = CompletarConCeros(codigoConcepto.trimmed(), 10);
    if (codigo.size() > 10)
        r.Raw(3, QString(), 10, ExceedsWidthReason(10));
    else
        r.Text(3, codigo, 10);
    r.Amount(4, Value(line, D::iCantidad), 5, TAmountStyle::ImpliedDecimals);
    r.Text(5, line.Basic(D::iUnidad)->GetAsString(), 1);
    std::optional<TMoney> importe = Value(line, D::iImporte);
    QString indicador = line.Basic(D::iIndicadorTipo)->GetAsString();
    // The sign is judged in whole cents, so -0.004 counts as zero and keeps its letter. A stored
    // -500 with "D" goes out as 500 with "C", and -500 with "C" as 500 with "D".
    if (importe && importe->Scaled(2, TRounding::HalfUp) < 0) {
        // the layout has no sign: a negative debit is a credit and the other way round
        importe = importe->Negated();
        indicador = indicador == QLatin1String("D") ? QStringLiteral("C") : QStringLiteral("D");
    }
    r.Amount(6, importe, 15, TAmountStyle::ImpliedDecimals);
    r.Text(7, indicador, 1);
    r.Text(8, QString(), 6);
    return r;
}

// The codes in `c` and `tipoEmpleador` arrive as text already looked up by the caller; the slip
// gives the days, counts, flags and most amounts, and `e` the employee's remaining values.
TFixedWidthRecord Registro04LSD(const TReciboSueldoLSD& slip, const TEmpleadoExportLSD& e, const TCodigosReciboLSD& c,
                                const QString& tipoEmpleador) {
    TFixedWidthRecord r;
    const auto amount = [&](int field, std::optional<TMoney> value) {
        r.Amount(field, value, 15, TAmountStyle::ImpliedDecimals);
    };
    const auto money = [&](int field, int index) { amount(field, Value(slip, index)); };

    // the later situations repeat the first one (or the second) from day "00"
    const QString s1 = c.situacion1, d1 = Digits(slip, R::iDia1);
    // With situation "01" from day 1 and nothing else, the pairs are 01/01, 01/00 and 01/00.
    // Adding a second one, "05" from day 15, gives 01/01, 05/15 and 05/00.
    QString s2 = s1, d2 = QStringLiteral("00"), s3 = s1, d3 = QStringLiteral("00");
    if (!c.situacion2.isEmpty()) {
        s2 = c.situacion2;
        d2 = Digits(slip, R::iDia2);
        s3 = s2;
        // Nested on purpose: a third situation counts only when there is a second one, so the
        // three pairs are filled without gaps.
        if (!c.situacion3.isEmpty()) {
            s3 = c.situacion3;
            d3 = Digits(slip, R::iDia3);
        }
    }
    // the agency takes days or hours: a slip that informs hours gives no days
    const QString horas = Digits(slip, R::iHoras);
    // Both NULL and 0 hours mean that hours are not informed, and then DIAS is written. With 120
    // hours, field 22 goes as zeros and field 23 as 120.
    const bool informaHoras = !horas.isEmpty() && horas != QLatin1String("0");
    // For these contract types fields 46 and 47 go as zero, whatever the slip holds.
    const bool sinSipa = ModalidadSinAportesSipa(c.modalidad);

    r.Constant(1, QStringLiteral("04"));
    Cuit(r, 2, Cuil(slip));
    r.Flag(3, Flag(slip, R::iConyugue));
    r.Number(4, Digits(slip, R::iHijos), 2);
    r.Flag(5, e.trabajadorCct);
    r.Flag(6, Flag(slip, R::iSeguroVida));
    r.Flag(7, e.correspondeReduccion);
    r.Code(8, tipoEmpleador, 1);
    r.Constant(9, QStringLiteral("0"));
    // The first situation is written here and again in field 16, where it opens the three
    // situation and day pairs.
    r.Code(10, s1, 2);
    r.Code(11, c.condicion, 2);
    r.Code(12, c.actividad, 3);
    r.Code(13, c.modalidad, 3);
    r.Code(14, c.siniestrado, 2);
    r.Code(15, c.zona, 2);
    r.Code(16, s1, 2);
    r.Number(17, d1, 2);
    r.Code(18, s2, 2);
    r.Number(19, d2, 2);
    r.Code(20, s3, 2);
    r.Number(21, d3, 2);
    // Always written, even when the slip has one situation: s3 then repeats an earlier code and d3
    // is "00".
    r.Number(22, informaHoras ? QString() : Digits(slip, R::iDias), 2);
    r.Number(23, horas, 3);
    r.Amount(24, Value(slip, R::iAporteAdicionalSegSocial), 5, TAmountStyle::ImpliedDecimals);
    r.Amount(25, Value(slip, R::iContribTareaDifSegSocial), 5, TAmountStyle::ImpliedDecimals);
    r.Code(26, e.obraSocial, 6);
    r.Number(27, Digits(slip, R::iAdherentes), 2);
    money(28, R::iAporteAdicionalObraSocial);
    money(29, R::iContribAdicionalObraSocial);
    amount(30, e.bcdAporteOsFsr);
    amount(31, e.bcdContribucionesOsFsr);
    amount(32, e.bcdRiesgosTrabajo);
    money(33, R::iMaternidadAnses);
    money(34, R::iBruto);
    // Field and index advance together: n = 1 writes REMUNERACION1 in field 35 and n = 9 writes
    // REMUNERACION9 in field 43. It relies on the enum keeping the bases consecutive.
    for (int n = 1; n <= 9; ++n) money(34 + n, R::iRemuneracion1 + n - 1);
    amount(44, e.bcdAporteSegSocial);
    amount(45, e.bcdContribsSegSocial);
    // base 10 below zero (the minimum above base 2) has nothing to deduct
    const std::optional<TMoney> base10 = Value(slip, R::iRemuneracion10);
    // A base of -1500 goes out as 0, while one that rounds to zero cents is not taken as negative.
    // This affects field 46 alone: field 47 becomes zero only through sinSipa. A base without a
    // value is passed on to Amount unchanged.
    const bool sinBase10 = sinSipa || (base10 && base10->Scaled(2, TRounding::HalfUp) < 0);
    amount(46, sinBase10 ? TMoney() : base10);
    amount(47, sinSipa ? TMoney() : Value(slip, R::iMniADetraer));
    return r;
}

// A run dated 5 March 2024 gives LSD_AFIP_2024_03_05.txt. The name depends on the date alone, so
// two runs of the same day get the same name.
QString NombreArchivoLSD(TDateTime fechaLiquidacion) {
    return QStringLiteral("LSD_AFIP_") + FormatDateTime(QStringLiteral("yyyy_mm_dd"), fechaLiquidacion) +
           QStringLiteral(".txt");
}

}  // namespace tarvelo
