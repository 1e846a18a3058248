/*
 * Implements contextual actions that print payroll documents or copy e-mail addresses. The slip
 * actions first pass their object through GuardarParaImprimir, which may save it, and hand the
 * resulting UUID to ImprimirRecibos; the ledger and summary actions pass the run itself on. The
 * copy action reads the address fields from the database, joins them to one text and puts it on
 * the clipboard. Each action checks the object's type itself and answers 0 whatever the outcome.
 * RegisterPayrollPrintActions makes the classes known by name.
 */
#include "Vouchers/CaImpresionTarvelo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <vector>

#include "Framework/Core/ShellServices.h"
#include "Framework/Ui/DocumentPrinter.h"
#include "Framework/Ui/ObjectWindows.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/SystemData.h"
#include "Payroll/Calculation/Liquidacion.h"
#include "Payroll/Calculation/ReciboSueldo.h"
#include "Vouchers/LibroLiquidacion.h"
#include "Vouchers/OrdenLegajo.h"
#include "Vouchers/ReciboTarvelo.h"

namespace tarvelo {

const QString kDireccionesCopiadas = QStringLiteral("Se copiaron las direcciones de email al portapapeles.");
const QString kDireccionesNoCopiadas = QStringLiteral("No se copiaron las direcciones de email al portapapeles.");
const QString kRolReciboSueldo = QStringLiteral("RECIBO_SUELDO");
const QString kRolLiquidacion = QStringLiteral("LIQUIDACION");

// An empty result tells the caller not to print. An object whose WindowMode is not wmNew passes
// straight through, without being checked or saved.
QString GuardarParaImprimir(TSystemObject& object) {
    if (object.WindowMode != wmNew) return object.Uuid;
    if (!object.IsModified() || !object.Validate()) return QString();
    const QString uuid = object.Uuid;
    // Climbs from the object's frame through its parents to the nearest creation window and saves
    // as its own button would, so the window's saving steps run too. Without such a window nothing
    // is saved, and the IsNew test below stops the print.
    for (QObject* o = object.Frame(); o; o = o->parent())
        if (auto* window = qobject_cast<TfrmCreateObject*>(o)) {
            window->btSaveClick();
            break;
        }
    // not stored (no window saved it, or its save failed): printing would give an empty slip
    if (object.IsNew) return QString();
    return uuid;
}

bool ImprimirRecibos(TImpresionRecibos what, const QString& uuid) {
    const bool run = what == TImpresionRecibos::Liquidacion;
    // The role must be chosen before the slips are prepared and printed, since the job goes to the
    // printer that is current then.
    SelectDocumentPrinter(run ? kRolLiquidacion : kRolReciboSueldo);
    try {
        // When PrepararRecibos refuses, the printer is not executed. An answer other than 1 gives
        // false without a message from here; only a printer exception is told below.
        return PrepararRecibos(what, uuid) && ComprobantePrinter().Execute() == 1;
    } catch (const TQmPrinterError& e) {
        ErrorMessage(e.Message());
        return false;
    }
}

TCaImprimirRecibo::TCaImprimirRecibo() {
    Caption = QStringLiteral("Imprimir Recibo de Sueldo");
    ShortCaption = QStringLiteral("Imprimir Recibo");
    Modes = amBrowse | amView;
}

int TCaImprimirRecibo::Execute(TSystemObject* object) {
    // The cast gives null for a null object as well as for another type, so both end here without
    // effect.
    auto* recibo = dynamic_cast<TReciboSueldo*>(object);
    if (!recibo) return 0;
    const QString uuid = GuardarParaImprimir(*recibo);
    // The result is not needed, as ImprimirRecibos has already told the operator of a printer
    // error.
    if (!uuid.isEmpty()) ImprimirRecibos(TImpresionRecibos::Recibo, uuid);
    return 0;
}

TCaImprimirLiquidacion::TCaImprimirLiquidacion() {
    Caption = QStringLiteral("Imprimir Recibos de Sueldo");
    ShortCaption = QStringLiteral("Imprimir Recibos");
    Modes = amBrowse | amView;
}

int TCaImprimirLiquidacion::Execute(TSystemObject* object) {
    auto* liquidacion = dynamic_cast<TLiquidacion*>(object);
    if (!liquidacion) return 0;
    const QString uuid = GuardarParaImprimir(*liquidacion);
    // The UUID is the run's, not a slip's; the Liquidacion kind makes ImprimirRecibos choose the
    // run's printer role and print its slips as one job.
    if (!uuid.isEmpty()) ImprimirRecibos(TImpresionRecibos::Liquidacion, uuid);
    return 0;
}

TCaImprimirLibroTarvelo::TCaImprimirLibroTarvelo() {
    Caption = QStringLiteral("Imprimir Libro de Tarvelo y Jornales");
    ShortCaption = QStringLiteral("Imprimir Libro Tarvelo");
    Modes = amBrowse | amView;
}

int TCaImprimirLibroTarvelo::Execute(TSystemObject* object) {
    // Unlike the slip prints, this does not go through GuardarParaImprimir: the run is handed over
    // as it is, saved or not.
    if (auto* liquidacion = dynamic_cast<TLiquidacion*>(object)) ImprimirLibroLiquidacion(*liquidacion);
    return 0;
}

TCaImprimirReporteConceptos::TCaImprimirReporteConceptos() {
    Caption = QStringLiteral("Imprimir Reporte Conceptos Liquidación");
    ShortCaption = QStringLiteral("Imprimir Reporte Conceptos");
    Modes = amBrowse | amView;
}

int TCaImprimirReporteConceptos::Execute(TSystemObject* object) {
    if (auto* liquidacion = dynamic_cast<TLiquidacion*>(object)) ImprimirResumenConceptos(*liquidacion);
    return 0;
}

TCaCopiarDireccionesEmail::TCaCopiarDireccionesEmail() {
    Caption = QStringLiteral("Copiar Todas las Direcciones de Mail al Portapapeles de Windows");
    ShortCaption = QStringLiteral("Copiar Emails");
    // Only amBrowse, where the print actions also have amView.
    Modes = amBrowse;
}

// Turning "/" into a blank lets one split handle both separators: the fields "uno / dos/", "" and
// "tres" give "uno, dos, tres".
QString TextoDireccionesEmail(const QStringList& campos) {
    QStringList direcciones;
    for (const QString& campo : campos) {
        QString texto = campo.trimmed();
        if (texto.isEmpty()) continue;
        texto.replace(QChar('/'), QChar(' '));
        // a "/" at either end leaves no empty address behind
        for (const QString& parte : texto.split(QChar(' '), Qt::SkipEmptyParts)) {
            // The split is at blanks alone, so a tab or line break at the end of a part is removed
            // here.
            const QString direccion = parte.trimmed();
            if (!direccion.isEmpty()) direcciones << direccion;
        }
    }
    return direcciones.join(QStringLiteral(", "));
}

// The list is cleared first and filled only at the end, so after a failure it is empty, not partly
// filled.
bool LeerDireccionesEmail(const QString& liquidacion, QStringList& campos) {
    campos.clear();
    TReadScope d(nullptr);
    if (!d) return false;
    static const QString sql = QStringLiteral(
        "SELECT P.EMAIL, P.LEGAJO FROM LIQUIDACIONES L JOIN LIQ_RECIBOS LR ON LR.LIQUIDACION = L.UUID JOIN EMPLEADOS P "
        "ON P.UUID = LR.PERSONAL WHERE L.UUID = ? AND LR.ESTADO = 'A' AND P.ESTADO = 'A' ORDER BY P.LEGAJO, LR.UUID");
    const QString uuid = liquidacion.trimmed();
    std::vector<std::pair<QString, QString>> filas;  // address field, employee number
    const int n = d->DataSetCount();
    // The statement goes in with its value as a parameter; the first function builds the same
    // statement as plain text, with the quoted UUID in place of its single "?".
    const bool ok = d->OpenPreparedEach(
        n, sql, {TFbValue::FromText(uuid)}, [&] { return QString(sql).replace(QChar('?'), SqlQuoted(uuid)); },
        [&](TSystemDataSet& row) { filas.emplace_back(row.FieldAsString(0), row.FieldAsString(1)); });
    // The failure is asked for before the data set is closed, and the closing happens on both
    // outcomes.
    const bool failed = !ok || d->Failed(n);
    d->CloseDataSet(n);
    if (failed) return false;
    // The final order is set here on the employee number as text, not by the statement's ORDER BY.
    OrdenarPorLegajo(filas, [](const std::pair<QString, QString>& f) { return f.second; });
    for (const auto& f : filas) campos << f.first;
    return true;
}

int TCaCopiarDireccionesEmail::Execute(TSystemObject* object) {
    auto* liquidacion = dynamic_cast<TLiquidacion*>(object);
    if (!liquidacion) return 0;
    QStringList campos;
    if (!LeerDireccionesEmail(liquidacion->Uuid, campos)) return 0;
    const QString texto = TextoDireccionesEmail(campos);
    // A clipboard exists only under a QGuiApplication; in a program without a user interface the
    // cast gives null, and the copy is reported as not made.
    QClipboard* clipboard =
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
    // With no address at all, the clipboard keeps what it held instead of being emptied.
    if (texto.isEmpty() || !clipboard) {
        ErrorMessage(kDireccionesNoCopiadas);
        return 0;
    }
    clipboard->setText(texto);
    InfoMessage(kDireccionesCopiadas);
    return 0;
}

void RegisterPayrollPrintActions() {
    // Makes repeated calls harmless: the classes are registered the first time only.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterActionClassByName(QStringLiteral("TCaImprimirRecibo"), ActionClass<TCaImprimirRecibo>());
    RegisterActionClassByName(QStringLiteral("TCaImprimirLiquidacion"), ActionClass<TCaImprimirLiquidacion>());
    RegisterActionClassByName(QStringLiteral("TCaImprimirLibroTarvelo"), ActionClass<TCaImprimirLibroTarvelo>());
    RegisterActionClassByName(QStringLiteral("TCaImprimirReporteConceptos"),
                              ActionClass<TCaImprimirReporteConceptos>());
    RegisterActionClassByName(QStringLiteral("TCaCopiarDireccionesEmail"), ActionClass<TCaCopiarDireccionesEmail>());
}

}  // namespace tarvelo
