#pragma once
// The e-mail classes and actions as the program registers them at start.

namespace tarvelo {

// Registers TEmail, TEmailDestinatario, TEmailAdjunto, TEmailConfig and the e-mail
// actions by name (TCaEmailEnviar, TCaEmailReenviar, TCaEmailPrueba, TCaEnviarEmail). Once.
void RegisterEmailClasses();

}  // namespace tarvelo
