/*
 * Copies the data of an AFIP registration certificate into the company or employee being edited.
 * The action opens the registry window with the object's CUIT or CUIL already in it and, when the
 * window is accepted, hands the certificate read there to CopiarConstancia. That function writes
 * the properties and refreshes their controls but does not save the object.
 */
#include "Statutory/Registry/CaCargarDatosFiscalesAfip.h"

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/SystemData.h"
#include "Payroll/Model/Empresa.h"
#include "Payroll/Model/Personal.h"
#include "Statutory/Registry/CargaDeInformacionFiscalAfipWindow.h"

namespace tarvelo {

namespace {

void Poner(TBasicProperty* property, const QString& value) {
    property->SetAsString(value);
    property->RefreshControl();
}

// The key of the first city of that name; false when the query failed.
bool BuscarCiudad(const QString& nombre, QString& uuid) {
    TReadScope scope(nullptr);
    if (!scope) return false;
    TSystemData& data = *scope;
    // The count of data sets in use serves as the index of a new one, so the caller's open ones
    // are not disturbed; it is closed again after the read.
    const int n = data.DataSetCount();
    if (!data.OpenDts(n, QStringLiteral("SELECT UUID FROM CIUDADES WHERE NOMBRE = ") + SqlQuoted(nombre))) return false;
    // No such city is not a failure: the key comes back empty with true, and the caller can tell
    // it from a query that failed.
    uuid = data.GetDataSet(n).Eof() ? QString() : data.FieldAsString(n, 0).trimmed();
    data.CloseDataSet(n);
    return true;
}

}  // namespace

TCaCargarDatosFiscalesDeAFIP::TCaCargarDatosFiscalesDeAFIP() {
    Caption = QStringLiteral("Copiar datos de Información Fiscal de AFIP");
    ShortCaption = QStringLiteral("AFIP");
    Modes = amCreate | amUpdate;
}

int TCaCargarDatosFiscalesDeAFIP::Execute(TSystemObject* object) {
    auto* empresa = dynamic_cast<TEmpresa*>(object);
    auto* personal = dynamic_cast<TPersonal*>(object);
    if (!empresa && !personal) return 0;
    TFrmCargaDeInformacionFiscalDeAfip form;
    form.Cuit = empresa ? empresa->GetCUIT()->GetAsString().trimmed() : personal->GetCUIL()->GetAsString().trimmed();
    // Any other answer of the window leaves the object as it was.
    if (form.ShowModal() == 1) CopiarConstancia(*object, form.Constancia);
    return 0;
}

bool CopiarConstancia(TSystemObject& object, const TConstanciaAfip& c) {
    if (!c.leida) return false;
    if (auto* empresa = dynamic_cast<TEmpresa*>(&object)) {
        QString ciudad;
        // The city is looked up before the first property is written, so a failed query leaves the
        // company untouched instead of half copied.
        if (c.simplificado && !BuscarCiudad(c.ciudad, ciudad)) return false;
        Poner(empresa->GetNombre(), c.nombre);
        Poner(empresa->GetCUIT(), c.cuit);
        if (c.simplificado) {
            Poner(empresa->GetDireccion(), c.direccion);
            Poner(empresa->GetPostal(), c.postal);
            empresa->GetCiudad()->SetLinkedUuid(ciudad);
            empresa->GetCiudad()->RefreshControl();
        }
        return true;
    }
    if (auto* personal = dynamic_cast<TPersonal*>(&object)) {
        Poner(personal->GetCUIL(), c.cuit);
        if (c.simplificado) Poner(personal->GetDomicilio(), c.direccion);
        return true;
    }
    return false;
}

void RegisterRegistryClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterActionClassByName(QStringLiteral("TCaCargarDatosFiscalesDeAFIP"),
                              ActionClass<TCaCargarDatosFiscalesDeAFIP>());
}

}  // namespace tarvelo
