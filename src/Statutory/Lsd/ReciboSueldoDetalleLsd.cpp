/*
 * Decides what one concept line declares, from the kind letter of its concept and its three
 * amounts. Validate and CustomSave follow the same path: Montos reads the amounts, TipoConcepto
 * finds the letter and CampoLineaLSDErroneo looks for money in the wrong column. Validate puts the
 * message on the offending field, while CustomSave throws it and, when the line is right, stores
 * the result of ImporteLineaLSD in IMPORTE and INDICADOR_TIPO. The letter is remembered together
 * with the concept it belongs to, so a change of concept makes it be read again.
 */
#include "Statutory/Lsd/ReciboSueldoDetalleLsd.h"

#include "Framework/Core/SqlText.h"
#include "Framework/Data/Persistence.h"
#include "Framework/Data/SystemData.h"
#include "Payroll/Model/Concepto.h"
#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

namespace {

// Both letters post to RETENCIONES and make the line a debit. CampoDelTipo and ImporteLineaLSD
// share this test so that the column and the mark cannot disagree.
bool Retencion(const QString& tipo) { return tipo == QLatin1String("D") || tipo == QLatin1String("G"); }

// The amount the concept's kind posts: 0 remunerative (and any other letter), 1 non-remunerative, 2 withheld.
int CampoDelTipo(const QString& tipo) {
    if (tipo == QLatin1String("N")) return 1;
    return Retencion(tipo) ? 2 : 0;
}

// These three tables run in parallel and are indexed by CampoDelTipo's result, so their order has
// to match the amount arrays below and the one in Montos.
const char* const kCampos[] = {"HABERES_REMUNERATIVOS", "HABERES_NO_REMUNERATIVOS", "RETENCIONES"};
const char* const kNombres[] = {"H. Remunerativos", "H. No Remunerativos", "Retenciones"};
const char* const kClases[] = {"remunerativo", "no remunerativo", "una retención"};

}  // namespace

// Takes only the amount of the concept's own kind and ignores the other two, so CustomSave runs
// CampoLineaLSDErroneo first. With kind "G" and amounts 0, 0 and 1234.565 the index is 2, which
// gives 1234.57 and "D".
TImporteLineaLSD ImporteLineaLSD(const QString& tipo, TMoney haberes, TMoney asignaciones, TMoney retenciones) {
    const TMoney montos[] = {haberes, asignaciones, retenciones};
    const TMoney posted = montos[CampoDelTipo(tipo)];
    // a stored amount is far from the range's end: its cents always fit
    return {posted.Rounded(2, TRounding::HalfUp).value_or(posted),
            Retencion(tipo) ? QStringLiteral("D") : QStringLiteral("C")};
}

// Reports the first misplaced amount in column order, even when there are more. With kind "N" and
// amounts 100, 50 and 0, the own index is 1, so the 100 at index 0 is refused as
// HABERES_REMUNERATIVOS. A negative amount counts as money too, and a line with all three at zero
// passes.
QString CampoLineaLSDErroneo(const QString& tipo, TMoney haberes, TMoney asignaciones, TMoney retenciones,
                             QString* mensaje) {
    const TMoney montos[] = {haberes, asignaciones, retenciones};
    const int propio = CampoDelTipo(tipo);
    for (int k = 0; k < 3; ++k) {
        if (k == propio || montos[k].IsZero()) continue;
        if (mensaje)
            *mensaje =
                QString::fromUtf8("%1: el concepto de la línea es %2; su importe va en %3 y %1 debe quedar en 0.")
                    .arg(QString::fromUtf8(kNombres[k]), QString::fromUtf8(kClases[propio]),
                         QString::fromUtf8(kNombres[propio]));
        // Validate looks this name up with PropertyByName, so kCampos must keep the spelling used
        // in DeclareProperties.
        return QString::fromLatin1(kCampos[k]);
    }
    return QString();
}

// The getters reach properties by position, so the declarations must stay in the order of the
// class's index enum.
void TReciboSueldoDetalleLSD::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Línea de Recibo de Sueldo LSD");
    TableName = QStringLiteral("LIQ_RECIBOS_DETALLE_LSD");
    ClassVersion = 3;

    AddLinkedObjectProperty(QStringLiteral("RECIBO_LSD"), ClaseReciboSueldoLSD())->Visible = false;
    AddLinkedObjectProperty(QStringLiteral("CONCEPTO"), TConcepto::StaticClass())->SetRequired(true);
    AddDoubleProperty(QStringLiteral("CANTIDAD"), 6);
    // the concept's own unit set, in its order
    AddStringCodeProperty(
        QStringLiteral("UNIDAD"), QStringLiteral("$%AMQSDH"),
        {QStringLiteral("Tipo de moneda"), QStringLiteral("Porcentuales"), QStringLiteral("Año"), QStringLiteral("Mes"),
         QStringLiteral("Quincena"), QStringLiteral("Semanal"), QStringLiteral("Días"), QStringLiteral("Horas")},
        TValue(QStringLiteral("$")));
    AddDoubleProperty(QStringLiteral("HABERES_REMUNERATIVOS"), 5);
    AddDoubleProperty(QStringLiteral("HABERES_NO_REMUNERATIVOS"), 5);
    AddDoubleProperty(QStringLiteral("RETENCIONES"), 5);
    // Has to stay between RETENCIONES and IMPORTE, where iEstado expects it.
    AddEstadoProperty(*this);
    AddDoubleProperty(QStringLiteral("IMPORTE"), 5)->Visible = false;
    AddStringCodeProperty(QStringLiteral("INDICADOR_TIPO"), QStringLiteral("DC"),
                          {QStringLiteral("Débito"), QStringLiteral("Crédito")}, TValue(QStringLiteral("C")))
        ->Visible = false;
}

// Call it once the concept is linked: the letter is tied to whatever concept the line holds at
// this moment. Given before that, tipoDe_ stays empty and TipoConcepto does not use the letter.
void TReciboSueldoDetalleLSD::SetTipoConcepto(const QString& tipo) {
    tipoConcepto_ = tipo;
    tipoDe_ = GetConcepto()->GetLinkedUuid().trimmed();
}

QString TReciboSueldoDetalleLSD::TipoConcepto(TSystemData* data) {
    const QString concepto = GetConcepto()->GetLinkedUuid().trimmed();
    // The remembered letter holds only while the line still points to the same concept. Without
    // the emptiness test, a line with no concept would match an empty tipoDe_ and return a letter
    // that belongs to nothing.
    if (!tipoDe_.isEmpty() && tipoDe_ == concepto) return tipoConcepto_;
    if (concepto.isEmpty()) return QString();
    TReadScope scope(data, DataSource);
    if (!scope) return QString();
    TSystemData& d = *scope;
    // The current count serves as the index of the new data set, which leaves those already open
    // in a shared TSystemData alone. It is closed below whether or not the query worked.
    const int i = d.DataSetCount();
    const QString sql = QStringLiteral("SELECT TIPO FROM CONCEPTOS WHERE UUID = ");
    d.OpenPrepared(i, sql + QChar('?'), {TFbValue::FromText(concepto)}, [&] { return sql + SqlQuoted(concepto); });
    QString tipo;
    if (!d.Failed(i) && !d.GetDataSet(i).Eof()) tipo = d.FieldAsString(i, 0).trimmed();
    d.CloseDataSet(i);
    // Only a letter that was found is remembered, so after a failed read or a missing concept the
    // next call queries again.
    if (!tipo.isEmpty()) SetTipoConcepto(tipo);
    return tipo;
}

// On false, the amounts before the failing one have already been written, so callers must not use
// any of the three.
bool TReciboSueldoDetalleLSD::Montos(TMoney& haberes, TMoney& asignaciones, TMoney& retenciones) const {
    TMoney* montos[] = {&haberes, &asignaciones, &retenciones};
    const int indices[] = {iHaberesRemunerativos, iHaberesNoRemunerativos, iRetenciones};
    for (int k = 0; k < 3; ++k) {
        TBasicProperty* p = Basic(indices[k]);
        // a NULL amount is none, as the file takes it
        const std::optional<TMoney> m = p->IsNull() ? TMoney() : TMoney::FromDouble(p->GetAsFloat(), TRounding::HalfUp);
        if (!m) return false;
        *montos[k] = *m;
    }
    return true;
}

bool TReciboSueldoDetalleLSD::Validate() {
    if (!TSystemObject::Validate()) return false;
    TMoney haberes, asignaciones, retenciones;
    // an amount no column holds was refused by the check above
    if (!Montos(haberes, asignaciones, retenciones)) return true;
    const QString tipo = TipoConcepto(nullptr);
    QString mensaje;
    const QString campo = CampoLineaLSDErroneo(tipo, haberes, asignaciones, retenciones, &mensaje);
    if (campo.isEmpty()) return true;
    // The message goes on the property that holds the misplaced money, not on the concept.
    PropertyByName(campo)->SetErrorMessage(mensaje);
    return false;
}

void TReciboSueldoDetalleLSD::CustomSave(bool& handled, TSystemData* data) {
    TSystemObject::CustomSave(handled, data);
    // a line being deleted keeps what it declared
    if (handled || Basic(iEstado)->GetAsString() == QLatin1String("D")) return;
    // only a line whose concept or money changed is worked out again: one stored before keeps
    // what it declares until its run is recalculated
    if (!GetConcepto()->IsModified() && !Basic(iHaberesRemunerativos)->IsModified() &&
        !Basic(iHaberesNoRemunerativos)->IsModified() && !Basic(iRetenciones)->IsModified())
        return;
    TMoney haberes, asignaciones, retenciones;
    if (!Montos(haberes, asignaciones, retenciones)) return;  // refused by the save's own check
    // Passing the save's own data object makes the lookup read through it instead of opening on
    // DataSource.
    const QString tipo = TipoConcepto(data);
    // CampoDelTipo takes an empty letter as remunerative, so going on would declare a line of
    // unknown kind as a credit. The save stops instead.
    if (tipo.isEmpty())
        throw TPersistenceError(QStringLiteral("No se pudo leer el tipo del concepto de la línea del recibo LSD."));
    QString mensaje;
    if (!CampoLineaLSDErroneo(tipo, haberes, asignaciones, retenciones, &mensaje).isEmpty()) {
        // whoever saved it (a generation of many slips too) learns which line
        QString codigo;
        // The code only enriches the message: if the concept or its CODIGO cannot be reached it
        // stays empty and the save is still refused.
        if (TSystemObject* concepto = GetConcepto()->GetLinkedObject())
            if (TBasicProperty* p = concepto->BasicProperty(QStringLiteral("CODIGO")))
                codigo = p->GetAsString().trimmed();
        throw TPersistenceError(QStringLiteral("Línea LSD del concepto ") + codigo + QStringLiteral(": ") + mensaje);
    }
    const TImporteLineaLSD linea = ImporteLineaLSD(tipo, haberes, asignaciones, retenciones);
    // The sign is stored as it comes: a deduction of -500 is kept as -500 with "D", and
    // Registro03LSD turns the letter when it builds the record.
    Basic(iImporte)->SetAsFloat(linea.importe.ToDouble());
    Basic(iIndicadorTipo)->SetAsString(linea.indicador);
}

}  // namespace tarvelo
