#pragma once
// One workstation's printer for one document role (table CONFIGURACION_PRN_CMP): the
// role, the installed printer chosen from a list, and the mode and preview flags that
// are kept but read by no print.
#include <QString>
#include <QStringList>

#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TLinkedObjectProperty;

extern const QString kSeleccioneUnaImpresora;    // "*** SELECCIONE UNA IMPRESORA ***"
extern const QString kDebeSeleccionarImpresora;  // "Debe seleccionar una impresora"

// The entries of an assignment's printer list: the "none chosen" entry first, then
// the printers installed now.
QStringList PrinterChoices();
// The entry equal to `assigned`; the first when none is.
int PrinterChoiceIndex(const QStringList& choices, const QString& assigned);

// The class of the workstation row an assignment belongs to (its link EQUIPO). Defined
// with the workstation, which includes this unit: the two units never include each other.
const TSystemObjectClass& ImpresorasDelEquipoClass();

class TImpresoraDelEquipo : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TImpresoraDelEquipo, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    // Fills the frame's printer list and selects the stored printer, or the first entry.
    void AfterShowData() override;
    // Refuses an assignment whose list shows the first entry ("Debe seleccionar una impresora").
    bool Validate() override;
    // The first entry is never stored as a printer's name.
    void BeforeSave(bool& cancel) override;

    // Whether the printer list shows an installed printer chosen (not the first entry).
    bool PrinterChosen() const;

    TLinkedObjectProperty* GetEquipo() const;
    TLinkedObjectProperty* GetImpresora() const;
    TStringCodeProperty* GetModalidad() const;
    TBasicProperty* GetVistaPrevia() const;
    TBasicProperty* GetAsignada() const;
    TStringCodeProperty* GetEstado() const;
};

}  // namespace tarvelo
