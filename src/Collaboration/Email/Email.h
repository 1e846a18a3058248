#pragma once
// E-mails kept as records (a message, its recipients and its attached files) and the
// one settings row "DEFAULT" with the mail server, the account and the test mailing.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TEmbededListProperty;
class TLinkedObjectProperty;

extern const QString kEmailConfigKey;  // "DEFAULT"

class TEmail : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TEmail, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    void PrepareNewItem() override;
    void UpgradeData(int storedVersion) override;
    void BeforeView(bool& allow) override;

    TBasicProperty* GetHoraSolicitudEnvio() const;
    TBasicProperty* GetHoraUltimoIntento() const;
    TLinkedObjectProperty* GetEnviadoPor() const;
    TBasicProperty* GetAsunto() const;
    TBasicProperty* GetContenido() const;
    TBasicProperty* GetCuerpo() const;
    TEmbededListProperty* GetDestinatarios() const;
    TEmbededListProperty* GetAdjuntos() const;
    TStringCodeProperty* GetEstado() const;
    TBasicProperty* GetRemitenteNombre() const;
    TBasicProperty* GetRemitenteEmail() const;
    // The body shows as HTML only for exactly "text/html".
    bool BodyIsHtml() const;
    // Stores the last attempt's time and, when sent, ESTADO 'S' on the stored row
    // (those columns only); nothing for a message never saved.
    void StoreAttempt(bool sent);
    // Set by the edit frame: shows the body as HTML (true) or as plain text.
    std::function<void(bool html)> OnShowBodyAsHtml;

private:
    void ApplyNewDefaults();
};

class TEmailDestinatario : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TEmailDestinatario, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    TBasicProperty* GetNombre() const;
    TBasicProperty* GetEmailAddress() const;
    TStringCodeProperty* GetTipo() const;
};

class TEmailAdjunto : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TEmailAdjunto, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    TBasicProperty* GetNombre() const;
    TBasicProperty* GetDisposicion() const;
    TBinaryProperty* GetArchivo() const;
    // Reads a file into ARCHIVO and keeps its bare name in NOMBRE, cut to the column
    // keeping its extension. False with a Spanish `error` when it cannot be read.
    bool LoadFile(const QString& path, QString& error);
};

// A file's bare name cut to `size` characters keeping its extension.
QString AttachmentName(const QString& path, int size = 50);

class TEmailConfig : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TEmailConfig, TSystemObject)
public:
    ~TEmailConfig() override;
    void DeclareProperties(TSystemObject* owner) override;
    bool Validate() override;
    void BeforeSave(bool& cancel) override;
    void CustomSave(bool& handled, TSystemData* data) override;
    void AfterCommit() override;

    // The settings row; a new object with the defaults when it was never saved.
    static std::unique_ptr<TEmailConfig> Load();

    // What the password field typed; empty keeps the stored password.
    void SetNewPassword(const QString& clear);
    bool HasNewPassword() const { return !newPassword_.isEmpty(); }
    // The password for the login: the one typed, else the stored one recovered.
    // False with a Spanish `error` when it cannot be recovered.
    bool RecoverPassword(QString& clear, QString& error) const;

    TBasicProperty* GetServidor() const;
    TBasicProperty* GetUsuario() const;
    TBasicProperty* GetContrasenia() const;
    TStringCodeProperty* GetSeguridad() const;
    TBasicProperty* GetTitulo() const;
    TBasicProperty* GetNombre() const;
    TBasicProperty* GetEmailOrigen() const;
    TBasicProperty* GetEmailResumen() const;
    TBasicProperty* GetNota() const;
    TBasicProperty* GetLectura() const;

private:
    // The stored password no longer fits the server or user it was protected for.
    bool PasswordMustBeTypedAgain() const;
    QString newPassword_;
};

}  // namespace tarvelo
