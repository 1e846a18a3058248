/*
 * Defines the employee record: its stored properties, search filter, permission tasks, main bank
 * account handling and the check made before saving. DeclareProperties creates the properties in a
 * fixed order, and nearly all accessors find them again by position through the enum below, so the
 * two lists must change together. The APLICA_GANANCIAS flag drives one page of the edit frame:
 * AplicaGananciasChange is run when the flag changes, when the frame has been created and before
 * data is shown.
 */
#include "Payroll/Model/Personal.h"

#include "Payroll/Model/Cuit.h"

#include "Framework/Core/ObjectFilters.h"
#include "Framework/Modules/TareasDePermisos.h"
#include "Payroll/Model/CodeTables.h"
#include "Payroll/Model/CuentaPrincipal.h"
#include "Payroll/Model/Deduccion.h"
#include "Payroll/Model/EditFrameRules.h"
#include "Payroll/Model/Empresa.h"
#include "Payroll/Model/ModelSupport.h"
#include "Payroll/Model/PersonalConcepto.h"
#include "Payroll/Model/PersonalCuentaBancaria.h"
#include "Payroll/Model/PersonalFamiliar.h"
#include "Payroll/Model/PersonalVariable.h"

namespace tarvelo {

namespace {

// Declaration indexes.
enum : int {
    // Each value is the position of the matching Add call in DeclareProperties, from LEGAJO at 0
    // to CONCEPTOS_VARIABLES at 45. Inserting, removing or moving a property on one side only
    // makes the later accessors return the wrong property.
    iLegajo = 0,
    iActivo,
    iNombre,
    iFechaNacimiento,
    iSexo,
    iEstadoCivil,
    iDocumentoTipo,
    iDocumentoNumero,
    iCuil,
    iNacionalidad,
    iDomicilio,
    iFoto,
    iFechaIngreso,
    iFechaBaja,
    iCalificacion,
    iTarea,
    iObraSocial,
    iSector,
    iGrupoFamiliar,
    iSueldoBasico,
    iSindicato,
    iConceptos,
    iEmpresa,
    iCuentaBancaria,
    iCuentaPrincipal,
    iEmail,
    iActividad,
    iModalidad,
    iCondicion,
    iSiniestrado,
    iConvencionado,
    iSeguroVida,
    iMni,
    iSituacion,
    iEstado,
    // These five follow the order of the names in the loop in DeclareProperties, positions 35 to
    // 39.
    iBcdAporteOsFsr,
    iBcdContribucionesOsFsr,
    iBcdRiesgosTrabajo,
    iBcdContribsSegSocial,
    iBcdAporteSegSocial,
    iCorrespondeReduccion,
    iTrabajadorCct,
    iTipoHorario,
    // GetAplicaGanancias finds its property by name, but this entry must stay: it keeps the two
    // after it at 44 and 45.
    iAplicaGanancias,
    iDeducciones,
    iConceptosVariables,
};

// Given to all the list properties below, embedded and linked alike; one constant keeps the name
// the same for each.
const QString kPersonal = QStringLiteral("PERSONAL");
// The page is found by this string, so it has to match the page name used in the employee's edit
// frame.
const QString kPaginaGanancias = QStringLiteral("pgGanancias");

}  // namespace

// Takes any object, so other classes can declare the same document type. Letters and captions pair
// up by position: D is D.N.I., C Cédula, P Pasaporte and O Otro; a new type needs both, in the
// same place. The default is D.
TStringCodeProperty* AddDocumentoTipoProperty(TSystemObject& object) {
    return object.AddStringCodeProperty(
        QStringLiteral("DOCUMENTO_TIPO"), QStringLiteral("DCPO"),
        {QStringLiteral("D.N.I."), QStringLiteral("Cédula"), QStringLiteral("Pasaporte"), QStringLiteral("Otro")},
        TValue(QStringLiteral("D")));
}

void TPersonal::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Personal");
    TableName = QStringLiteral("EMPLEADOS");
    DisplayFields = QStringLiteral("NOMBRE");
    // UpgradeData compares the stored version with fixed numbers up to this one. A new upgrade
    // step needs a higher number here and its own test there.
    ClassVersion = 27;

    // Takes the result of an Add call directly, so a property can be declared and hidden in one
    // expression. A hidden property is still declared and keeps its position.
    auto hidden = [](TSystemProperty* p) { p->Visible = false; };
    // Returns the new property so that the call can be wrapped in hidden, as is done for each
    // amount below.
    auto money = [this](const char* name) {
        // amounts start NULL, shown as "$ ,0.00"
        return AddDoubleProperty(QString::fromLatin1(name), 5);
    };

    // From here on the order of the Add calls is the order of the enum at the top, including those
    // made inside helpers and the loop.
    AddStringProperty(QStringLiteral("LEGAJO"), 10);
    AddBooleanProperty(QStringLiteral("ACTIVO"), TValue(true));
    AddStringProperty(QStringLiteral("NOMBRE"), 100);
    AddDateProperty(QStringLiteral("FECHA_NACIMIENTO"));
    // One letter per caption, by position: M is Masculino, F is Femenino. The letter, not the
    // caption, is what the default names.
    AddStringCodeProperty(QStringLiteral("SEXO"), QStringLiteral("MF"),
                          {QStringLiteral("Masculino"), QStringLiteral("Femenino")}, TValue(QStringLiteral("M")));
    AddStringCodeProperty(QStringLiteral("ESTADO_CIVIL"), QStringLiteral("SCVD"),
                          {QStringLiteral("Soltero/a"), QStringLiteral("Casado/a"), QStringLiteral("Viudo/a"),
                           QStringLiteral("Divorciado/a")},
                          TValue(QStringLiteral("S")));
    // Must add exactly one property, as position 6 is reserved for it.
    AddDocumentoTipoProperty(*this);
    AddStringProperty(QStringLiteral("DOCUMENTO_NUMERO"), 20);
    // BeforeSave later passes the text of this property to ConfirmCuitToSave.
    ClearWhenNoDigit(*AddStringProperty(QStringLiteral("CUIL"), 20));
    AddStringCodeProperty(QStringLiteral("NACIONALIDAD"), QStringLiteral("AE"),
                          {QStringLiteral("Argentino/a"), QStringLiteral("Extrangero/a")}, TValue(QStringLiteral("A")));
    AddStringProperty(QStringLiteral("DOMICILIO"), 100);
    AddImageProperty(QStringLiteral("FOTO"));
    AddDateProperty(QStringLiteral("FECHA_INGRESO"));
    AddDateProperty(QStringLiteral("FECHA_BAJA"));
    AddLinkedObjectProperty(QStringLiteral("CALIFICACION"), TCalificacion::StaticClass());
    AddLinkedObjectProperty(QStringLiteral("TAREA"), TTarea::StaticClass());
    AddLinkedObjectProperty(QStringLiteral("OBRA_SOCIAL"), TObraSocial::StaticClass());
    AddLinkedObjectProperty(QStringLiteral("SECTOR"), TSector::StaticClass());
    AddEmbededListProperty(QStringLiteral("GRUPO_FAMILIAR"), kPersonal, TPersonal_Familiar::StaticClass());
    hidden(money("SUELDO_BASICO"));
    AddLinkedObjectProperty(QStringLiteral("SINDICATO"), TSindicato::StaticClass());
    AddEmbededListProperty(QStringLiteral("CONCEPTOS"), kPersonal, TPersonalConcepto::StaticClass());
    AddLinkedObjectProperty(QStringLiteral("EMPRESA"), TEmpresa::StaticClass());
    AddEmbededListProperty(QStringLiteral("CUENTA_BANCARIA"), kPersonal, TPersonalCuentaBancaria::StaticClass());
    // Links to the same class that CUENTA_BANCARIA holds, because the main account is one of the
    // employee's own accounts.
    hidden(AddLinkedObjectProperty(QStringLiteral("CUENTA_PRINCIPAL"), TPersonalCuentaBancaria::StaticClass()));
    AddStringProperty(QStringLiteral("EMAIL"), 100);
    hidden(AddLinkedObjectProperty(QStringLiteral("ACTIVIDAD"), TActividad::StaticClass()));
    hidden(AddLinkedObjectProperty(QStringLiteral("MODALIDAD"), TModalidad::StaticClass()));
    hidden(AddLinkedObjectProperty(QStringLiteral("CONDICION"), TCondicion::StaticClass()));
    hidden(AddLinkedObjectProperty(QStringLiteral("SINIESTRADO"), TSiniestrado::StaticClass()));
    hidden(AddBooleanProperty(QStringLiteral("CONVENCIONADO"), TValue(false)));
    hidden(AddBooleanProperty(QStringLiteral("SEGURO_VIDA"), TValue(false)));
    hidden(money("MNI"));
    hidden(AddLinkedObjectProperty(QStringLiteral("SITUACION"), TSituacion::StaticClass()));
    // Takes position 34, and GetEstado reads it as a TStringCodeProperty, so the helper has to add
    // one property of that type.
    AddEstadoProperty(*this);
    // Five amounts declared in enum order; swapping two names here would make their accessors
    // trade values without any error.
    for (const char* name : {"BCD_APORTE_OS_FSR", "BCD_CONTRIBUCIONES_OS_FSR", "BCD_RIESGOS_TRABAJO",
                             "BCD_CONTRIBS_SEG_SOCIAL", "BCD_APORTE_SEG_SOCIAL"})
        hidden(money(name));
    hidden(AddBooleanProperty(QStringLiteral("CORRESPONDE_REDUCCION"), TValue(false)));
    hidden(AddBooleanProperty(QStringLiteral("TRABAJADOR_CCT"), TValue(false)));
    AddStringCodeProperty(QStringLiteral("TIPO_HORARIO"), QStringLiteral("DH"),
                          {QStringLiteral("Días"), QStringLiteral("Horas")}, TValue(QStringLiteral("D")));
    // Starts as false, so the income tax page stays hidden until the flag is set.
    hidden(AddBooleanProperty(QStringLiteral("APLICA_GANANCIAS"), TValue(false)));
    // A linked list and not an embedded one: deductions are objects of their own that employees
    // refer to, which is why it takes a second name, DEDUCCION, for the other side.
    AddLinkedListProperty(QStringLiteral("DEDUCCIONES"), QStringLiteral("EMPLEADOS_DEDUCCIONES"), kPersonal,
                          QStringLiteral("DEDUCCION"), TDeduccion::StaticClass());
    AddEmbededListProperty(QStringLiteral("CONCEPTOS_VARIABLES"), kPersonal, TPersonalVariable::StaticClass());

    // Has to follow the declarations, since both getters look up properties that must already
    // exist.
    InstallCuentaPrincipalRule(this, *GetCuentaBancaria(), *GetCuentaPrincipal());
    // Makes the page appear or vanish while the user edits the flag. The handler captures this, so
    // it relies on the property not outliving its object.
    GetAplicaGanancias()->SetOnChange([this](TSystemProperty*) { AplicaGananciasChange(); });

    // Only the name is searched by part of its text; the other five parameters need an equal
    // value. The & marks the accelerator key in each caption.
    TSystemObjectFilter* general = Filters().AddFilter(QStringLiteral("General"));
    general->AddContainsParam(*GetNombre(), QStringLiteral("&Apellido y Nombre:"), false);
    general->AddEqualParam(*GetLegajo(), QStringLiteral("&Legajo:"), false);
    general->AddEqualParam(*GetCalificacion(), QStringLiteral("&Calificación:"), false);
    general->AddEqualParam(*GetSector(), QStringLiteral("&Sector:"), false);
    general->AddEqualParam(*GetTarea(), QStringLiteral("&Tarea"), false);
    general->AddEqualParam(*GetEmpresa(), QStringLiteral("&Empresa"), false);
    Filters().Select(0);

    // Their classes come with the ID card and e-mail; until then they stand in, unoffered.
    AddContextualAction(ActionClassByName(QStringLiteral("TCaImprimirCarnet")), QString(), 0);
    AddContextualAction(ActionClassByName(QStringLiteral("TCaEnviarEmail")), QString(), 0);
}

// Registers the permission tasks that the stored version does not have yet. Version 27 registers
// nothing, 20 only the ID card task, and 10 the ID card task and the four employee tasks.
void TPersonal::UpgradeData(int storedVersion) {
    TSystemObject::UpgradeData(storedVersion);
    // the task that guards the ID card's print, given to profiles like the others
    if (storedVersion < 27)
        RegistrarTareaDePermiso(kTareaCarnet, QStringLiteral("EMPLEADO_CARNET"), kTareaCarnet,
                                QStringLiteral("Imprimir Carnet"));
    // Leaves early for version 15 and above, so a step meant for later versions has to stand
    // before this line.
    if (storedVersion >= 15) return;
    RegistrarTareaDePermiso(201, QStringLiteral("EMPLEADOS"), 201, QStringLiteral("Personal"));
    RegistrarTareaDePermiso(202, QStringLiteral("EMPLEADO_ALTA"), 202, QStringLiteral("Alta de Personal"));
    RegistrarTareaDePermiso(203, QStringLiteral("EMPLEADO_MODIF"), 203, QStringLiteral("Modificación de Personal"));
    RegistrarTareaDePermiso(204, QStringLiteral("EMPLEADO_BAJA"), 204, QStringLiteral("Eliminación de Personal"));
}

// Brings the page in line with the value about to be shown, whether or not a change event was
// raised for it.
void TPersonal::BeforeShowData() {
    TSystemObject::BeforeShowData();
    AplicaGananciasChange();
}

// A change of the flag before the frame existed had no page to act on, so the state is applied
// once here.
void TPersonal::AfterFrameCreated() {
    TSystemObject::AfterFrameCreated();
    AplicaGananciasChange();
}

// Shows the page exactly when the flag is true. Without a frame there is nothing to show or hide,
// so the call does nothing and can be made at any time, also on objects that are not being edited.
void TPersonal::AplicaGananciasChange() {
    if (IEditFrameRules* frame = FrameRules(*this))
        frame->SetPageVisible(kPaginaGanancias, GetAplicaGanancias()->GetAsBoolean());
}

// This method and the next three hand the employee's account list, and where needed the main
// account link, to shared functions, so the rule itself is not repeated here.
int TPersonal::GetCuentaPrincipalCount() { return CuentaPrincipalCount(*GetCuentaBancaria()); }
void TPersonal::FillCuentaPrincipalItems(TUuidItems& items) {
    // The namespace is needed: inside the class the plain name finds this method, which takes one
    // argument, and the call would not compile.
    tarvelo::FillCuentaPrincipalItems(*GetCuentaBancaria(), items);
}
// This handler and the next pass the same list and link but call different functions: a change of
// the main account marks it, a change of the list settles the default.
void TPersonal::CuentaPrincipalChange() { MarkCuentaPrincipal(*GetCuentaBancaria(), *GetCuentaPrincipal()); }
void TPersonal::CuentaBancariaChange() { DefaultCuentaPrincipal(*GetCuentaBancaria(), *GetCuentaPrincipal()); }

// ======================================================================= accessors

TBasicProperty* TPersonal::GetLegajo() const { return DeclaredProperty(*this, iLegajo); }
// The accessors only look up; they create nothing and so work only after DeclareProperties. Those
// without a template argument return the general TBasicProperty, which suits text and yes/no
// values.
TBasicProperty* TPersonal::GetActivo() const { return DeclaredProperty(*this, iActivo); }
TBasicProperty* TPersonal::GetNombre() const { return DeclaredProperty(*this, iNombre); }
// The type in angle brackets has to fit what the Add call at that position creates, here
// AddDateProperty.
TDateProperty* TPersonal::GetFechaNacimiento() const {
    return DeclaredProperty<TDateProperty>(*this, iFechaNacimiento);
}
TStringCodeProperty* TPersonal::GetSexo() const { return DeclaredProperty<TStringCodeProperty>(*this, iSexo); }
TStringCodeProperty* TPersonal::GetEstadoCivil() const {
    return DeclaredProperty<TStringCodeProperty>(*this, iEstadoCivil);
}
TStringCodeProperty* TPersonal::GetDocumentoTipo() const {
    return DeclaredProperty<TStringCodeProperty>(*this, iDocumentoTipo);
}
TBasicProperty* TPersonal::GetDocumentoNumero() const { return DeclaredProperty(*this, iDocumentoNumero); }
TBasicProperty* TPersonal::GetCUIL() const { return DeclaredProperty(*this, iCuil); }
TStringCodeProperty* TPersonal::GetNacionalidad() const {
    return DeclaredProperty<TStringCodeProperty>(*this, iNacionalidad);
}
TBasicProperty* TPersonal::GetDomicilio() const { return DeclaredProperty(*this, iDomicilio); }
// Declared with AddImageProperty but handed out as TBinaryProperty, so callers work with the
// picture as binary data.
TBinaryProperty* TPersonal::GetFoto() const { return DeclaredProperty<TBinaryProperty>(*this, iFoto); }
TDateProperty* TPersonal::GetFechaIngreso() const { return DeclaredProperty<TDateProperty>(*this, iFechaIngreso); }
TDateProperty* TPersonal::GetFechaBaja() const { return DeclaredProperty<TDateProperty>(*this, iFechaBaja); }
TLinkedObjectProperty* TPersonal::GetCalificacion() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iCalificacion);
}
TLinkedObjectProperty* TPersonal::GetTarea() const { return DeclaredProperty<TLinkedObjectProperty>(*this, iTarea); }
TLinkedObjectProperty* TPersonal::GetObraSocial() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iObraSocial);
}
TLinkedObjectProperty* TPersonal::GetSector() const { return DeclaredProperty<TLinkedObjectProperty>(*this, iSector); }
TEmbededListProperty* TPersonal::GetGrupoFamiliar() const {
    return DeclaredProperty<TEmbededListProperty>(*this, iGrupoFamiliar);
}
// Hidden properties such as this one are reached in the same way as visible ones; Visible plays no
// part in the lookup.
TDoubleProperty* TPersonal::GetSueldoBasico() const { return DeclaredProperty<TDoubleProperty>(*this, iSueldoBasico); }
TLinkedObjectProperty* TPersonal::GetSindicato() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iSindicato);
}
TEmbededListProperty* TPersonal::GetConceptos() const {
    return DeclaredProperty<TEmbededListProperty>(*this, iConceptos);
}
TLinkedObjectProperty* TPersonal::GetEmpresa() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iEmpresa);
}
TEmbededListProperty* TPersonal::GetCuentaBancaria() const {
    return DeclaredProperty<TEmbededListProperty>(*this, iCuentaBancaria);
}
TLinkedObjectProperty* TPersonal::GetCuentaPrincipal() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iCuentaPrincipal);
}
TBasicProperty* TPersonal::GetEmail() const { return DeclaredProperty(*this, iEmail); }
TLinkedObjectProperty* TPersonal::GetActividad() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iActividad);
}
TLinkedObjectProperty* TPersonal::GetModalidad() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iModalidad);
}
TLinkedObjectProperty* TPersonal::GetCondicion() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iCondicion);
}
TLinkedObjectProperty* TPersonal::GetSiniestrado() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iSiniestrado);
}
TBasicProperty* TPersonal::GetConvencionado() const { return DeclaredProperty(*this, iConvencionado); }
TBasicProperty* TPersonal::GetSeguroVida() const { return DeclaredProperty(*this, iSeguroVida); }
TDoubleProperty* TPersonal::GetMNI() const { return DeclaredProperty<TDoubleProperty>(*this, iMni); }
TLinkedObjectProperty* TPersonal::GetSituacion() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iSituacion);
}
TStringCodeProperty* TPersonal::GetEstado() const { return DeclaredProperty<TStringCodeProperty>(*this, iEstado); }
TDoubleProperty* TPersonal::GetBcdAporteOsFsr() const {
    return DeclaredProperty<TDoubleProperty>(*this, iBcdAporteOsFsr);
}
TDoubleProperty* TPersonal::GetBcdContribucionesOsFsr() const {
    return DeclaredProperty<TDoubleProperty>(*this, iBcdContribucionesOsFsr);
}
TDoubleProperty* TPersonal::GetBcdRiesgosTrabajo() const {
    return DeclaredProperty<TDoubleProperty>(*this, iBcdRiesgosTrabajo);
}
TDoubleProperty* TPersonal::GetBcdContribsSegSocial() const {
    return DeclaredProperty<TDoubleProperty>(*this, iBcdContribsSegSocial);
}
TDoubleProperty* TPersonal::GetBcdAporteSegSocial() const {
    return DeclaredProperty<TDoubleProperty>(*this, iBcdAporteSegSocial);
}
TBasicProperty* TPersonal::GetCorrespondeReduccion() const { return DeclaredProperty(*this, iCorrespondeReduccion); }
TBasicProperty* TPersonal::GetTrabajadorCCT() const { return DeclaredProperty(*this, iTrabajadorCct); }
TStringCodeProperty* TPersonal::GetTipoHorario() const {
    return DeclaredProperty<TStringCodeProperty>(*this, iTipoHorario);
}
// Looked up by name and not by position, so this string must stay equal to the one in
// DeclareProperties. As the getter behind AplicaGananciasChange, it decides the page's visibility.
TBasicProperty* TPersonal::GetAplicaGanancias() const { return BasicProperty(QStringLiteral("APLICA_GANANCIAS")); }
// The one list of the linked kind; the other four are embedded and have another return type.
TLinkedListProperty* TPersonal::GetDeducciones() const {
    return DeclaredProperty<TLinkedListProperty>(*this, iDeducciones);
}
TEmbededListProperty* TPersonal::GetConceptosVariables() const {
    return DeclaredProperty<TEmbededListProperty>(*this, iConceptosVariables);
}

// The base class decides first, and if it has already cancelled, the CUIL is not checked and the
// user is not asked. This method can only set cancel, never clear it, so an earlier refusal
// stands.
void TPersonal::BeforeSave(bool& cancel) {
    TSystemObject::BeforeSave(cancel);
    if (!cancel && !ConfirmCuitToSave(GetCUIL()->GetAsString(), QStringLiteral("CUIL"))) cancel = true;
}

}  // namespace tarvelo
