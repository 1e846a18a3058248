/*
 * Defines the employer company: its properties, the link between its bank accounts and the
 * principal one, a check before saving, and a query for the sole active company. Properties are
 * declared in a fixed order that the position enum mirrors and the getters depend on. Changes to
 * the account list or to the principal come back through handlers that pass both properties to the
 * shared account rule. EmpresaActivaUnica works apart from this, reading the table directly.
 */
#include "Payroll/Model/Empresa.h"

#include "Framework/Data/SystemData.h"
#include "Payroll/Model/CodeTables.h"
#include "Payroll/Model/CuentaPrincipal.h"
#include "Payroll/Model/Cuit.h"
#include "Payroll/Model/EmpresaCuentaBancaria.h"
#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

namespace {
// One entry for each property, in the order DeclareProperties adds them: ID is 0, ESTADO 12,
// CUENTA_PRINCIPAL 14. Insert a new property at the same place in both, or the getters after it
// return the wrong one.
enum : int {
    iID = 0,
    iNombre,
    iDireccion,
    iCiudad,
    iPostal,
    iCuit,
    iLogo,
    iTipoEmpleador,
    iActividad,
    iZona,
    iNumeroInscripcion,
    iInformacionDiscrecional,
    iEstado,
    iCuentaBancaria,
    iCuentaPrincipal,
};
}  // namespace

void TEmpresa::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Empresa");
    TableName = QStringLiteral("EMPRESAS");
    DisplayFields = QStringLiteral("NOMBRE");
    ClassVersion = 9;
    AddStringProperty(QStringLiteral("ID"), 10);
    AddStringProperty(QStringLiteral("NOMBRE"), 100)->SetRequired(true);
    AddStringProperty(QStringLiteral("DIRECCION"), 100)->SetRequired(true);
    AddLinkedObjectProperty(QStringLiteral("CIUDAD"), TCiudades::StaticClass())->SetRequired(true);
    AddStringProperty(QStringLiteral("POSTAL"), 10)->SetRequired(true);
    TBasicProperty* cuit = AddStringProperty(QStringLiteral("CUIT"), 20);
    cuit->SetRequired(true);
    ClearWhenNoDigit(*cuit);
    AddImageProperty(QStringLiteral("LOGO"));
    AddLinkedObjectProperty(QStringLiteral("TIPO_EMPLEADOR"), TTipoEmpleador::StaticClass());
    AddLinkedObjectProperty(QStringLiteral("ACTIVIDAD"), TActividad::StaticClass());
    AddLinkedObjectProperty(QStringLiteral("ZONA"), TZona::StaticClass());
    AddStringProperty(QStringLiteral("NUMERO_INSCRIPCION"), 10);
    AddStringProperty(QStringLiteral("INFORMACION_DISCRECIONAL"), 20);
    AddEstadoProperty(*this);
    // The second argument names the property by which an account points back to its company;
    // TEmpresaCuentaBancaria declares it under the same name, EMPRESA.
    AddEmbededListProperty(QStringLiteral("CUENTA_BANCARIA"), QStringLiteral("EMPRESA"),
                           TEmpresaCuentaBancaria::StaticClass());
    AddLinkedObjectProperty(QStringLiteral("CUENTA_PRINCIPAL"), TEmpresaCuentaBancaria::StaticClass());
    // Must come after both properties are declared, because the two getters look them up by
    // position. The installed handlers keep this pointer and call back into the four methods
    // below.
    InstallCuentaPrincipalRule(this, *GetCuentaBancaria(), *GetCuentaPrincipal());
    // Its class comes with the registry lookup; until then it stands in, unoffered.
    AddContextualAction(ActionClassByName(QStringLiteral("TCaCargarDatosFiscalesDeAFIP")), QString(), 0);
}

int TEmpresa::GetCuentaPrincipalCount() { return CuentaPrincipalCount(*GetCuentaBancaria()); }
void TEmpresa::FillCuentaPrincipalItems(TUuidItems& items) {
    // The qualifier is needed: inside the class, the member of the same name hides the free
    // function, and the plain call would not compile with two arguments.
    tarvelo::FillCuentaPrincipalItems(*GetCuentaBancaria(), items);
}
// DefaultCuentaPrincipal, called below, moves the link without touching ACTIVO itself; the flags
// are rewritten here, in the handler for a change of the principal.
void TEmpresa::CuentaPrincipalChange() { MarkCuentaPrincipal(*GetCuentaBancaria(), *GetCuentaPrincipal()); }
void TEmpresa::CuentaBancariaChange() { DefaultCuentaPrincipal(*GetCuentaBancaria(), *GetCuentaPrincipal()); }

TBasicProperty* TEmpresa::GetID() const { return DeclaredProperty(*this, iID); }
TBasicProperty* TEmpresa::GetNombre() const { return DeclaredProperty(*this, iNombre); }
TBasicProperty* TEmpresa::GetDireccion() const { return DeclaredProperty(*this, iDireccion); }
TLinkedObjectProperty* TEmpresa::GetCiudad() const { return DeclaredProperty<TLinkedObjectProperty>(*this, iCiudad); }
TBasicProperty* TEmpresa::GetPostal() const { return DeclaredProperty(*this, iPostal); }
TBasicProperty* TEmpresa::GetCUIT() const { return DeclaredProperty(*this, iCuit); }
TBinaryProperty* TEmpresa::GetLogo() const { return DeclaredProperty<TBinaryProperty>(*this, iLogo); }
TLinkedObjectProperty* TEmpresa::GetTipoEmpleador() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iTipoEmpleador);
}
TLinkedObjectProperty* TEmpresa::GetActividad() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iActividad);
}
TLinkedObjectProperty* TEmpresa::GetZona() const { return DeclaredProperty<TLinkedObjectProperty>(*this, iZona); }
TBasicProperty* TEmpresa::GetNumeroInscripcion() const { return DeclaredProperty(*this, iNumeroInscripcion); }
TBasicProperty* TEmpresa::GetInformacionDiscrecional() const {
    return DeclaredProperty(*this, iInformacionDiscrecional);
}
TStringCodeProperty* TEmpresa::GetEstado() const { return DeclaredProperty<TStringCodeProperty>(*this, iEstado); }
TEmbededListProperty* TEmpresa::GetCuentaBancaria() const {
    return DeclaredProperty<TEmbededListProperty>(*this, iCuentaBancaria);
}
TLinkedObjectProperty* TEmpresa::GetCuentaPrincipal() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iCuentaPrincipal);
}

QString EmpresaActivaUnica() {
    TReadScope scope(nullptr);
    if (!scope) return QString();
    TSystemData& data = *scope;
    // The current count serves as the number of a new data set, one past those already open, so
    // theirs are left alone. The same number is used for both queries, which is why the first is
    // closed before the second opens.
    const int n = data.DataSetCount();
    if (!data.OpenDts(n, QStringLiteral("SELECT COUNT(UUID) FROM EMPRESAS WHERE ESTADO='A'"))) return QString();
    const qint64 count = data.FieldAsInteger(n, 0);
    data.CloseDataSet(n);
    // Zero active companies and two or more end alike, with no preset: picking one of several
    // would be a guess.
    if (count != 1) return QString();
    if (!data.OpenDts(n, QStringLiteral("SELECT UUID FROM EMPRESAS WHERE ESTADO='A'"))) return QString();
    // The count and this read are separate queries, so the row may be gone by now; Eof then yields
    // an empty key instead of a read from no row.
    const QString empresa = data.GetDataSet(n).Eof() ? QString() : data.FieldAsString(n, 0).trimmed();
    data.CloseDataSet(n);
    return empresa;
}

void TEmpresa::BeforeSave(bool& cancel) {
    TSystemObject::BeforeSave(cancel);
    // The base class decides first, and if it has cancelled, the operator is not asked about a
    // save that will not happen. Refusing the question cancels the save; a valid code, or one
    // without digits, asks nothing.
    if (!cancel && !ConfirmCuitToSave(GetCUIT()->GetAsString(), QStringLiteral("CUIT"))) cancel = true;
}

}  // namespace tarvelo
