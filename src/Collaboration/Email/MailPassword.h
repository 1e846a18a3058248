#pragma once
// The SMTP password as the settings row keeps it: sealed with XChaCha20-Poly1305 under
// a key kept in a file that each sending workstation holds, the server and user bound
// to it, so a changed server or user (in the window or by SQL) cannot receive it.
#include <QString>

namespace tarvelo {

extern const QString kMailKeyFileClause;  // "MAILKEYFILE"

// The key file: the clause's value, else ~/.local/share/Tarvelo/mail.key.
QString MailKeyFilePath();
// Does the stored value have the sealed form? (A value from before is clear text.)
bool IsSealedMailPassword(const QString& stored);
// The sealed form of `clear` for this server and user. Creates the key file (owner
// only) when missing. Throws std::runtime_error with a Spanish text on failure.
QString SealMailPassword(const QString& clear, const QString& servidor, const QString& usuario);
// The password back from `stored` (a clear value passes unchanged). False with a
// Spanish `error` naming the key file when it is missing, readable by others, wrong,
// or when the server or user changed since it was sealed.
bool OpenMailPassword(const QString& stored, const QString& servidor, const QString& usuario, QString& clear,
                      QString& error);

}  // namespace tarvelo
