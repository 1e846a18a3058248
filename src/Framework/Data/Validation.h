#pragma once
// Object validation before a save: auto-numbers of a new object, required values,
// the properties' validators and the class's unicity constraints.
#include <QString>
#include <functional>

class QObject;

namespace tarvelo {

class TSystemObject;
class TSystemProperty;

extern const QString kRequiredMessage;        // "Debe completar la información del campo (obligatorio)"
extern const QString kDuplicateMessageStart;  // "Ya existe otro registro con estos valores ("

// True when every check passed. Failing properties get their error message (which
// colours their control); the first failing control is brought into view and focused,
// and an error box names the first failure.
bool ValidateObject(TSystemObject& object);

// A property a failed save marked, checked again on its own once the operator changed
// it: corrected, it shows as normal at once; nothing for an unmarked property.
void RecheckMarkedProperty(TSystemProperty& property);

// Brings a control into view (the tab pages that hold it); set by the edit frames.
void SetValidationRevealHandler(std::function<void(QObject* control)> handler);

// Ready validators for a property's OnValidate.
void EmailValidator(TSystemProperty* property, bool& valid);
void NonNegativeValidator(TSystemProperty* property, bool& valid);

}  // namespace tarvelo
