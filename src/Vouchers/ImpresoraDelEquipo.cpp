/*
 * Keeps the printer a workstation uses for a document role and offers the choice as a list.
 * PrinterChoices puts the prompt at index 0, and PrinterChoiceIndex sends a name it cannot find to
 * that same index, so 0 means that no installed printer is chosen. AfterShowData and, through
 * PrinterChosen, Validate both rest on this rule. BeforeSave instead compares the stored text with
 * the prompt.
 */
#include "Vouchers/ImpresoraDelEquipo.h"

#include "Framework/Core/LinkedObjects.h"
#include "Payroll/Model/EditFrameRules.h"
#include "Payroll/Model/ModelSupport.h"
#include "Platform/Print/Printers.h"
#include "Vouchers/ImpresoraDelSistema.h"

namespace tarvelo {

const QString kSeleccioneUnaImpresora = QStringLiteral("*** SELECCIONE UNA IMPRESORA ***");
const QString kDebeSeleccionarImpresora = QStringLiteral("Debe seleccionar una impresora");

namespace {
// Positions used by the getters, in the order in which DeclareProperties adds the properties. A
// property added or moved there must be added or moved here too, or a getter returns its neighbor.
enum : int { kCmpEquipo = 0, kCmpImpresora, kCmpModalidad, kCmpVistaPrevia, kCmpAsignada, kCmpEstado };
}  // namespace

QStringList PrinterChoices() {
    QStringList choices{kSeleccioneUnaImpresora};
    choices << Printers().Names();
    return choices;
}

// For the list prompt, "A", "B", the name "B" gives 2, while "C" gives 0, the same as the prompt
// itself. The comparison is exact, including upper and lower case.
int PrinterChoiceIndex(const QStringList& choices, const QString& assigned) {
    const int index = choices.indexOf(assigned);
    return index < 0 ? 0 : index;
}

void TImpresoraDelEquipo::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Impresora del Equipo");
    TableName = QStringLiteral("CONFIGURACION_PRN_CMP");
    DisplayFields = QStringLiteral("IMPRESORA;ASIGNADA");
    ClassVersion = 3;
    // Operators cannot add or delete these rows; PrepareWorkstationPrinters creates them, one for
    // each role that lacks one.
    CanAddItems = false;
    CanDelItems = false;
    AddLinkedObjectProperty(QStringLiteral("EQUIPO"), ImpresorasDelEquipoClass());
    AddLinkedObjectProperty(QStringLiteral("IMPRESORA"), TImpresoraDelSistema::StaticClass())->SetReadOnly(true);
    AddStringCodeProperty(QStringLiteral("MODALIDAD"), QStringLiteral("WD"),
                          {QStringLiteral("Windows"), QStringLiteral("D.O.S.")}, TValue(QStringLiteral("W")));
    AddBooleanProperty(QStringLiteral("VISTA_PREVIA"), TValue(true));
    AddStringProperty(QStringLiteral("ASIGNADA"), 150);
    AddEstadoProperty(*this);
}

void TImpresoraDelEquipo::AfterShowData() {
    TSystemObject::AfterShowData();
    // Without a frame there is no list to fill. Validation does not depend on this step, since
    // PrinterChosen builds its own list.
    if (IEditFrameRules* frame = FrameRules(*this)) {
        const QStringList choices = PrinterChoices();
        frame->SetControlItems(QStringLiteral("ASIGNADA"), choices,
                               PrinterChoiceIndex(choices, GetAsignada()->GetAsString()));
    }
}

// Compares the stored name with a newly built list and not with the control, so a printer removed
// since it was assigned counts as not chosen.
bool TImpresoraDelEquipo::PrinterChosen() const {
    return PrinterChoiceIndex(PrinterChoices(), GetAsignada()->GetAsString()) > 0;
}

// The printer is checked only once the base checks pass, so their failure is reported first. A
// stored name that is no longer installed is refused here too.
bool TImpresoraDelEquipo::Validate() {
    if (!TSystemObject::Validate()) return false;
    if (PrinterChosen()) return true;
    GetAsignada()->SetErrorMessage(kDebeSeleccionarImpresora);
    return false;
}

void TImpresoraDelEquipo::BeforeSave(bool& cancel) {
    TSystemObject::BeforeSave(cancel);
    // an assigned printer that is not installed now stays: only the entry itself goes
    if (GetAsignada()->GetAsString() == kSeleccioneUnaImpresora) GetAsignada()->Clear();
}

TLinkedObjectProperty* TImpresoraDelEquipo::GetEquipo() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, kCmpEquipo);
}
TLinkedObjectProperty* TImpresoraDelEquipo::GetImpresora() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, kCmpImpresora);
}
TStringCodeProperty* TImpresoraDelEquipo::GetModalidad() const {
    return DeclaredProperty<TStringCodeProperty>(*this, kCmpModalidad);
}
TBasicProperty* TImpresoraDelEquipo::GetVistaPrevia() const { return DeclaredProperty(*this, kCmpVistaPrevia); }
TBasicProperty* TImpresoraDelEquipo::GetAsignada() const { return DeclaredProperty(*this, kCmpAsignada); }
TStringCodeProperty* TImpresoraDelEquipo::GetEstado() const {
    return DeclaredProperty<TStringCodeProperty>(*this, kCmpEstado);
}

}  // namespace tarvelo
