#pragma once
// Sending a stored e-mail, and the test mailing of the settings, over SMTP.
#include <QChar>
#include <QString>

#include "Platform/Mail/SmtpClient.h"

namespace tarvelo {

class TEmail;
class TEmailConfig;

extern const QString kMailCaFileClause;     // "MAILCAFILE"
extern const QString kMailTlsVerifyClause;  // "MAILTLSVERIFY"

// Host and port of SERVIDOR ("host" or "host:port"); without a port 25, 587 for
// STARTTLS ('T') and 465 for TLS ('S'). Throws std::runtime_error (Spanish) for a port
// that is no number.
void ReadMailServer(const QString& servidor, QChar seguridad, QString& host, int& port);
// The server, account (the password recovered) and TLS checks of the settings.
// Throws std::runtime_error (Spanish) when something is missing or wrong.
TSmtpServer MailServerOf(const TEmailConfig& config);

// Sends the e-mail through the server of the settings row "DEFAULT". True when the
// server took it; false when it has no To recipient (the server is still logged in
// and out). Raises TSmtpError for a failed step and std::runtime_error (Spanish) for
// what is refused before connecting.
bool EnviarEmailPorSmtp(TEmail& email);
// The test mailing with the values being edited: to EMAIL_ORIGEN, and to
// EMAIL_RESUMEN when it differs, over one connection. Answers how many went.
int EnviarPruebaDeMailing(TEmailConfig& config);

}  // namespace tarvelo
