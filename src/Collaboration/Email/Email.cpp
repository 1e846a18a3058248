/*
 * Defines stored e-mails with their recipients and attachments, and the single row of mail
 * settings. DeclareProperties builds the columns in a fixed order and the getters fetch them by
 * that position, so the two must change together. Recipients and attachments are rows of their own
 * that point to their e-mail through EMAIL_UUID. After a sending attempt, StoreAttempt writes the
 * outcome straight to the e-mail's row, outside the normal save. In the settings, a typed password
 * waits in memory, is checked by Validate, sealed by CustomSave and wiped by AfterCommit, while
 * RecoverPassword returns it in clear for the login.
 */
#include "Collaboration/Email/Email.h"

#include <QFile>
#include <QFileInfo>

#include "Collaboration/Email/MailPassword.h"
#include "Framework/Core/FilterValueCondition.h"
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/Persistence.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Data/Validation.h"
#include "Framework/Modules/TareasDePermisos.h"
#include "Framework/Security/PasswordHash.h"
#include "Framework/Security/SecurityData.h"
#include "Framework/Security/Users.h"
#include "Platform/Base/Clock.h"

namespace tarvelo {

// Load asks for the settings by this key and BeforeSave gives it to a new row. Both must use the
// same value, or saved settings would not be found again.
const QString kEmailConfigKey = QStringLiteral("DEFAULT");

namespace {

// The cast is unchecked: P must be the class that DeclareProperties created at that position, and
// a wrong index or type gives undefined behaviour instead of an error.
template <class P = TBasicProperty>
P* At(const TSystemObject& object, int index) {
    return static_cast<P*>(object.PropertyByIndex(index));
}

// Each letter of `codes` pairs with the caption at the same place: with "AD" and {"Activo",
// "Borrado"}, A reads "Activo" and D reads "Borrado". Letters and captions must therefore keep the
// same order and number.
TStringCodeProperty* AddCodes(TSystemObject& object, const char* name, const QString& codes,
                              const QStringList& captions, const char* defaultCode) {
    return object.AddStringCodeProperty(QString::fromLatin1(name), codes, captions,
                                        TValue(QString::fromLatin1(defaultCode)));
}

// Null is settled before == is tried: two nulls are the same, a null and a value differ, and only
// two real values are compared.
bool SameValue(const TValue& a, const TValue& b) { return a.IsNull() ? b.IsNull() : !b.IsNull() && a == b; }

// The owning e-mail and ESTADO of recipients and attachments.
void AddItemTail(TSystemObject& object) {
    // This name must equal the one TEmail gives to its two embedded lists, since it ties each item
    // to its e-mail. Being appended after the item's own columns, the tail leaves positions 0 to
    // 2, which the getters use, unmoved.
    object.AddLinkedObjectProperty(QStringLiteral("EMAIL_UUID"), TEmail::StaticClass())->Visible = false;
    AddCodes(object, "ESTADO", QStringLiteral("AD"), {QStringLiteral("Activo"), QStringLiteral("Borrado")}, "A")
        ->Visible = false;
    object.AddIndex(QStringLiteral("EMAIL_UUID"), true);
    object.AddSearchProperty(QStringLiteral("NOMBRE"), smStartsWith);
    object.AddSearchProperty(QStringLiteral("NOMBRE"), smContains);
}

// Positions of TEmail's properties in the order DeclareProperties adds them, from 0 for
// HORA_SOLICITUD_ENVIO to 10 for REMITENTE_EMAIL. A property inserted in the middle needs its
// entry at the same place here, or every later getter returns its neighbour.
enum : int {
    eHoraSolicitud = 0,
    eHoraUltimoIntento,
    eEnviadoPor,
    eAsunto,
    eContenido,
    eCuerpo,
    eDestinatarios,
    eAdjuntos,
    eEstado,
    eRemitenteNombre,
    eRemitenteEmail,
};

// The same for TEmailConfig, from 0 for SERVIDOR to 9 for LECTURA. ESTADO is added after these and
// has no entry, because no getter reads it.
enum : int {
    cServidor = 0,
    cUsuario,
    cContrasenia,
    cSeguridad,
    cTitulo,
    cNombre,
    cEmailOrigen,
    cEmailResumen,
    cNota,
    cLectura
};

}  // namespace

// ======================================================================= e-mail

void TEmail::DeclareProperties(TSystemObject* owner) {
    // The base class declares first; the positions used by the getters rely on the order of the
    // calls below.
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Email");
    TableName = QStringLiteral("EMAILS");
    DisplayFields = QStringLiteral("HORA_SOLICITUD_ENVIO;ASUNTO");
    // UpgradeData compares the stored version with this number, so a new upgrade step needs a
    // higher version here as well.
    ClassVersion = 8;
    HelpContext = 1040;
    CanChangeFilter = false;

    AddDateTimeProperty(QStringLiteral("HORA_SOLICITUD_ENVIO"));
    AddDateTimeProperty(QStringLiteral("HORA_ULTIMO_INTENTO"));
    AddLinkedObjectProperty(QStringLiteral("ENVIADO_POR"), TUsuarios::StaticClass());
    AddStringProperty(QStringLiteral("ASUNTO"), 150);
    AddStringProperty(QStringLiteral("CONTENIDO"), 50, TValue(QStringLiteral("text/plain")));
    AddMemoProperty(QStringLiteral("CUERPO"));
    AddEmbededListProperty(QStringLiteral("DESTINATARIOS"), QStringLiteral("EMAIL_UUID"),
                           TEmailDestinatario::StaticClass())
        ->SetCaption(QStringLiteral("Destinatarios"));
    AddEmbededListProperty(QStringLiteral("ADJUNTOS"), QStringLiteral("EMAIL_UUID"), TEmailAdjunto::StaticClass())
        ->SetCaption(QStringLiteral("Adjuntos"));
    // The letters are written literally elsewhere: StoreAttempt and the sending actions set 'S'
    // for sent, and a resent copy starts as 'A', pending.
    AddCodes(*this, "ESTADO", QStringLiteral("ADCS"),
             {QStringLiteral("Pendiente de envío"), QStringLiteral("Borrado"), QStringLiteral("Cancelado"),
              QStringLiteral("Enviado")},
             "A");
    AddStringProperty(QStringLiteral("REMITENTE_NOMBRE"), 100);
    AddStringProperty(QStringLiteral("REMITENTE_EMAIL"), 100);

    // The actions are looked up by the same strings that RegisterEmailActions registers, so a
    // renamed action must change in both places.
    for (const char* name : {"TCaEmailEnviar", "TCaEmailReenviar"})
        AddContextualAction(ActionClassByName(QString::fromLatin1(name)), QString(), 0);
    AddSearchProperty(QStringLiteral("ASUNTO"), smStartsWith);
    AddSearchProperty(QStringLiteral("ASUNTO"), smContains);

    // The filter takes its parameters from the getters, so it can only be built once the
    // properties above exist.
    TSystemObjectFilter* filter = Filters().AddFilter(QStringLiteral("Filtro compuesto"));
    filter->AddEqualParam(*GetEstado(), QStringLiteral("Estado:"), false)->InitiallyChecked = true;
    filter->AddContainsParam(*GetAsunto(), QStringLiteral("Asunto:"), false);
    // a recipient's name: the value is compared in the recipients' table
    TBasicProperty recipient(nullptr);
    recipient.Name = QStringLiteral("NOMBRE");
    recipient.Kind = pkString;
    recipient.SetSize(100);
    // EXISTS lists an e-mail once even if several of its recipients match, which a join would
    // repeat. Recipients marked 'D' do not count.
    SetFilterValueCondition(*filter->AddEqualParam(recipient, QStringLiteral("Destinatario:"), false),
                            QStringLiteral("EXISTS (SELECT 1 FROM EMAILS_DESTINATARIOS D WHERE D.EMAIL_UUID = "
                                           "SELF.UUID AND D.ESTADO <> 'D' AND UPPER(D.NOMBRE)%1)"));
    filter->AddLastDaysParam(*GetHoraSolicitudEnvio(), QStringLiteral("Fecha de Envío:"), false);
    Filters().Select(0);
    // Last, because it reads and fills properties through their positions.
    ApplyNewDefaults();
}

// Runs at declaration and again for each new item, since the default time is a fixed moment that
// would otherwise grow old. Values already present stay: the time is filled only when null, and
// the sender only when its link is blank and an operator is known.
void TEmail::ApplyNewDefaults() {
    GetHoraSolicitudEnvio()->SetDefaultValue(TValue::FromDateTime(TClock::Now()));
    if (GetHoraSolicitudEnvio()->IsNull()) GetHoraSolicitudEnvio()->SetAsDateTime(TClock::Now());
    if (GetEnviadoPor()->GetLinkedUuid().trimmed().isEmpty() && !TSystemDataManager::GlobalOperatorUuid().isEmpty())
        GetEnviadoPor()->SetLinkedUuid(TSystemDataManager::GlobalOperatorUuid());
}

void TEmail::PrepareNewItem() {
    TSystemObject::PrepareNewItem();
    ApplyNewDefaults();
}

void TEmail::UpgradeData(int storedVersion) {
    TSystemObject::UpgradeData(storedVersion);
    // The permission task is registered only for data older than version 8: a stored 7 gets it, a
    // stored 8 already passed this step.
    if (storedVersion < 8)
        RegistrarTareaDePermiso(606, QStringLiteral("EMAIL_CONSULTA"), 606, QStringLiteral("Consulta de Emails"));
}

// The callback is optional: without an edit frame attached nothing is called. It is told the
// format on each view, so a plain message shown after an HTML one switches the display back.
void TEmail::BeforeView(bool& allow) {
    TSystemObject::BeforeView(allow);
    if (OnShowBodyAsHtml) OnShowBodyAsHtml(BodyIsHtml());
}

// The whole text is compared, with case: "text/html" gives true, while "TEXT/HTML" or "text/html;
// charset=utf-8" shows as plain text.
bool TEmail::BodyIsHtml() const { return GetContenido()->GetAsString() == QLatin1String("text/html"); }

// Updates the row directly instead of saving the object, so other unsaved edits are not written
// along with the attempt. The caller must have set HORA_ULTIMO_INTENTO, and ESTADO when sent,
// because both are read from the object here. Without a data manager or a data connection it
// returns without storing anything.
void TEmail::StoreAttempt(bool sent) {
    TSystemDataManager* manager = TSystemDataManager::Global();
    if (!manager) return;
    TDataScope data(nullptr, 0, manager);
    if (!data) return;
    const QString time = SqlDateTime(GetHoraUltimoIntento()->GetAsDateTime());
    const QString sql =
        sent ? QStringLiteral("UPDATE EMAILS SET HORA_ULTIMO_INTENTO=") + time +
                   QStringLiteral(", ESTADO='S' WHERE UUID=:UUID")
             : QStringLiteral("UPDATE EMAILS SET HORA_ULTIMO_INTENTO=") + time + QStringLiteral(" WHERE UUID=:UUID");
    // The count of changed rows decides: a UUID that is not in the table changes none, and the
    // transaction is rolled back.
    if (RunParameterized(*data, sql, {Uuid}) > 0) {
        data->Commit();
        // what was stored is no longer a change of the object
        GetHoraUltimoIntento()->SetOldValue(GetHoraUltimoIntento()->Value());
        // After a failed attempt ESTADO was not written, so a pending edit of it must still count
        // as a change.
        if (sent) GetEstado()->SetOldValue(GetEstado()->Value());
    } else {
        data->Rollback();
    }
}

TBasicProperty* TEmail::GetHoraSolicitudEnvio() const { return At(*this, eHoraSolicitud); }
TBasicProperty* TEmail::GetHoraUltimoIntento() const { return At(*this, eHoraUltimoIntento); }
TLinkedObjectProperty* TEmail::GetEnviadoPor() const { return At<TLinkedObjectProperty>(*this, eEnviadoPor); }
TBasicProperty* TEmail::GetAsunto() const { return At(*this, eAsunto); }
TBasicProperty* TEmail::GetContenido() const { return At(*this, eContenido); }
TBasicProperty* TEmail::GetCuerpo() const { return At(*this, eCuerpo); }
TEmbededListProperty* TEmail::GetDestinatarios() const { return At<TEmbededListProperty>(*this, eDestinatarios); }
TEmbededListProperty* TEmail::GetAdjuntos() const { return At<TEmbededListProperty>(*this, eAdjuntos); }
TStringCodeProperty* TEmail::GetEstado() const { return At<TStringCodeProperty>(*this, eEstado); }
TBasicProperty* TEmail::GetRemitenteNombre() const { return At(*this, eRemitenteNombre); }
TBasicProperty* TEmail::GetRemitenteEmail() const { return At(*this, eRemitenteEmail); }

// ======================================================================= recipient

void TEmailDestinatario::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Destinatario de Email");
    TableName = QStringLiteral("EMAILS_DESTINATARIOS");
    DisplayFields = QStringLiteral("NOMBRE");
    ClassVersion = 2;
    AddStringProperty(QStringLiteral("NOMBRE"), 100);
    // its caption in Spanish, as its field's label, not its column's name
    AddStringProperty(QStringLiteral("EMAIL_ADDRESS"), 200)->SetCaption(QStringLiteral("Email"));
    AddCodes(*this, "TIPO", QStringLiteral("DCO"),
             {QStringLiteral("Destinatario"), QStringLiteral("Con copia"), QStringLiteral("Con copia oculta")}, "D");
    // Called after the three own columns, which the getters below read at positions 0, 1 and 2.
    AddItemTail(*this);
}

TBasicProperty* TEmailDestinatario::GetNombre() const { return At(*this, 0); }
TBasicProperty* TEmailDestinatario::GetEmailAddress() const { return At(*this, 1); }
TStringCodeProperty* TEmailDestinatario::GetTipo() const { return At<TStringCodeProperty>(*this, 2); }

// ======================================================================= attachment

void TEmailAdjunto::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Archivo Adjunto a Email");
    TableName = QStringLiteral("EMAILS_ADJUNTOS");
    DisplayFields = QStringLiteral("NOMBRE");
    ClassVersion = 3;
    AddStringProperty(QStringLiteral("NOMBRE"), 50);
    AddStringProperty(QStringLiteral("DISPOSICION"), 50)->Visible = false;
    AddBinaryProperty(QStringLiteral("ARCHIVO"));
    AddItemTail(*this);
}

TBasicProperty* TEmailAdjunto::GetNombre() const { return At(*this, 0); }
TBasicProperty* TEmailAdjunto::GetDisposicion() const { return At(*this, 1); }
TBinaryProperty* TEmailAdjunto::GetArchivo() const { return At<TBinaryProperty>(*this, 2); }

// Cuts the base name, not the extension. With size 10, "informe_anual.pdf" has its dot at 13, so
// the extension takes 4 characters and 6 are left for the name: "inform.pdf". A name that fits is
// returned unchanged.
QString AttachmentName(const QString& path, int size) {
    // the folder stays here: recipients get only the name
    const QString name = QFileInfo(path).fileName();
    if (name.size() <= size) return name;
    const int dot = name.lastIndexOf(QChar('.'));
    // A dot at position 0 does not start an extension, so a name such as ".perfil" is cut as a
    // whole.
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    // With no extension, or one that alone would fill the size, nothing can be kept apart and the
    // name is simply cut at the right.
    if (extension.isEmpty() || extension.size() >= size) return name.left(size);
    return name.left(size - extension.size()) + extension;
}

// The file is opened before any property is touched, so on failure the attachment keeps its former
// content and name. The content is read whole into memory.
bool TEmailAdjunto::LoadFile(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("No se pudo leer el archivo ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    GetArchivo()->SetContent(file.readAll());
    GetArchivo()->Changed();
    // The limit comes from the column itself, so the name keeps fitting if NOMBRE is given another
    // width.
    GetNombre()->SetAsString(AttachmentName(path, GetNombre()->Size()));
    return true;
}

// ======================================================================= settings

TEmailConfig::~TEmailConfig() { WipeText(newPassword_); }

void TEmailConfig::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Configuración de Envíos de Mails");
    TableName = QStringLiteral("CONFIGURACION_EMAIL");
    DisplayFields = QStringLiteral("SERVIDOR");
    // 2: the password column widened for its protected form
    ClassVersion = 2;
    WriteRecoverySnapshot = false;
    AddStringProperty(QStringLiteral("SERVIDOR"), 100)->SetRequired(true);
    AddStringProperty(QStringLiteral("USUARIO"), 100)->SetRequired(true);
    TBasicProperty* password = AddStringProperty(QStringLiteral("CONTRASENIA"), 400);
    password->SetCaption(QStringLiteral("Contraseña"));  // the column's name has no 'ñ'
    password->SetRequired(true);
    password->ShownInGrid = false;
    // A typed password stays outside the column until CustomSave, so comparing values alone would
    // miss it and the change would look like none.
    password->SetOnIsModified([this](const TSystemProperty* p) {
        const auto* b = static_cast<const TBasicProperty*>(p);
        return HasNewPassword() || !SameValue(b->Value(), b->OldValue());
    });
    // The text to display is always blank, so neither a sealed nor an old clear password is shown.
    password->SetOnGetDisplayText([](const TValue&, QString& text) { text.clear(); });
    AddCodes(*this, "SEGURIDAD", QStringLiteral("NTS"),
             {QStringLiteral("Ninguna"), QStringLiteral("STARTTLS"), QStringLiteral("SSL")}, "N");
    for (const char* name : {"TITULO", "NOMBRE", "EMAIL_ORIGEN", "EMAIL_RESUMEN"})
        AddStringProperty(QString::fromLatin1(name), 100);
    AddMemoProperty(QStringLiteral("NOTA"));
    AddBooleanProperty(QStringLiteral("LECTURA"), TValue(false));
    TBasicProperty* estado = AddStringProperty(QStringLiteral("ESTADO"), 1, TValue(QStringLiteral("A")));
    estado->Visible = false;
    estado->ShownInGrid = false;
    AddContextualAction(ActionClassByName(QStringLiteral("TCaEmailPrueba")), QString(), 0);
    AddSearchProperty(QStringLiteral("USUARIO"), smStartsWith);
    AddSearchProperty(QStringLiteral("USUARIO"), smContains);
}

// The previous text is wiped before it is replaced. An empty argument drops a typed password,
// after which HasNewPassword is false and the stored one applies again.
void TEmailConfig::SetNewPassword(const QString& clear) {
    WipeText(newPassword_);
    newPassword_ = clear;
}

// True only for a saved row with a sealed password, nothing newly typed, and a server or user that
// differs from its old value.
bool TEmailConfig::PasswordMustBeTypedAgain() const {
    if (IsNew || HasNewPassword()) return false;
    const TBasicProperty* stored = GetContrasenia();
    // A password still kept in clear needs no retyping: CustomSave seals it with the new server
    // and user.
    if (!IsSealedMailPassword(stored->GetAsString())) return false;
    // the sealed password names the server and user it was given for
    return !SameValue(GetServidor()->GetOldValue(), GetServidor()->GetValue()) ||
           !SameValue(GetUsuario()->GetOldValue(), GetUsuario()->GetValue());
}

bool TEmailConfig::Validate() {
    // a typed password fills the column when saving
    TBasicProperty* password = GetContrasenia();
    password->Required = !HasNewPassword();
    const bool valid = TSystemObject::Validate();
    // Restored before the result is examined, so that the requirement is back on both the failing
    // and the passing path.
    password->Required = true;
    if (!valid) return false;
    // Checked after the base validation, so missing required fields are reported first.
    if (PasswordMustBeTypedAgain()) {
        const QString text =
            QStringLiteral("Cambió el servidor de correo o el usuario: debe ingresar nuevamente la contraseña.");
        password->SetErrorMessage(text);
        ErrorMessage(text);
        return false;
    }
    return true;
}

void TEmailConfig::BeforeSave(bool& cancel) {
    TSystemObject::BeforeSave(cancel);
    // one row only
    if (IsNew) Uuid = kEmailConfigKey;
}

// Puts the sealed password in the column. A typed password wins, a stored clear one is converted,
// and one already sealed is left as it is.
void TEmailConfig::CustomSave(bool& handled, TSystemData* data) {
    TSystemObject::CustomSave(handled, data);
    QString clear;
    if (HasNewPassword()) {
        clear = newPassword_;
    } else if (!IsSealedMailPassword(GetContrasenia()->GetAsString())) {
        // a password kept in clear before is protected now
        clear = GetContrasenia()->GetAsString();
    } else {
        return;
    }
    if (clear.isEmpty()) return;
    try {
        // Server and user go into the seal, so RecoverPassword must pass the same two values to
        // open it.
        const QString sealed = SealMailPassword(clear, GetServidor()->GetAsString(), GetUsuario()->GetAsString());
        WipeText(clear);
        // Refused instead of cut, because a shortened seal could not be opened later.
        if (sealed.size() > GetContrasenia()->Size())
            throw TPersistenceError(QStringLiteral("La contraseña del servidor de mail es demasiado larga."));
        GetContrasenia()->SetAsString(sealed);
    } catch (const TPersistenceError&) {
        // Every failing path wipes the clear copy before the exception goes on.
        WipeText(clear);
        throw;
    } catch (const std::exception& e) {
        WipeText(clear);
        // Other exceptions are turned into TPersistenceError, so a failed sealing reaches the
        // caller as the same type as the length error above.
        throw TPersistenceError(QString::fromUtf8(e.what()));
    }
}

// The typed password is wiped only once the save is committed: after a failed save it is still
// there for another try.
void TEmailConfig::AfterCommit() {
    TSystemObject::AfterCommit();
    WipeText(newPassword_);
}

// A typed password is returned as it is, so settings not yet saved can already log in with it.
bool TEmailConfig::RecoverPassword(QString& clear, QString& error) const {
    if (HasNewPassword()) {
        clear = newPassword_;
        return true;
    }
    return OpenMailPassword(GetContrasenia()->GetAsString(), GetServidor()->GetAsString(), GetUsuario()->GetAsString(),
                            clear, error);
}

std::unique_ptr<TEmailConfig> TEmailConfig::Load() {
    return SystemObjectFactory().Create<TEmailConfig>(nullptr, kEmailConfigKey);
}

TBasicProperty* TEmailConfig::GetServidor() const { return At(*this, cServidor); }
TBasicProperty* TEmailConfig::GetUsuario() const { return At(*this, cUsuario); }
TBasicProperty* TEmailConfig::GetContrasenia() const { return At(*this, cContrasenia); }
TStringCodeProperty* TEmailConfig::GetSeguridad() const { return At<TStringCodeProperty>(*this, cSeguridad); }
TBasicProperty* TEmailConfig::GetTitulo() const { return At(*this, cTitulo); }
TBasicProperty* TEmailConfig::GetNombre() const { return At(*this, cNombre); }
TBasicProperty* TEmailConfig::GetEmailOrigen() const { return At(*this, cEmailOrigen); }
TBasicProperty* TEmailConfig::GetEmailResumen() const { return At(*this, cEmailResumen); }
TBasicProperty* TEmailConfig::GetNota() const { return At(*this, cNota); }
TBasicProperty* TEmailConfig::GetLectura() const { return At(*this, cLectura); }

}  // namespace tarvelo
