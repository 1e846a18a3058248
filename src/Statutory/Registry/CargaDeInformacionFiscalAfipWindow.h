#pragma once
// The window that shows AFIP's registration-certificate query in a browser, types the
// CUIT into the page, lets the operator complete the query, and on "Guardar" reads the
// certificate shown in the page's "miBody" frame.
#include <QUrl>

#include "Framework/Ui/FormBase.h"
#include "Statutory/Registry/ConstanciaAfip.h"

class QEventLoop;
class QTimer;
class QWebEngineView;

namespace tarvelo {

class TFrmCargaDeInformacionFiscalDeAfip : public TfrmBase {
    Q_OBJECT
public:
    explicit TFrmCargaDeInformacionFiscalDeAfip(QWidget* parent = nullptr);
    ~TFrmCargaDeInformacionFiscalDeAfip() override;

    // Before showing: the CUIT (or CUIL) to type; after a read: the CUIT read.
    QString Cuit;
    // What "Guardar" read (leida) when the window closed with 1.
    TConstanciaAfip Constancia;

    // Shown application-modal until "Guardar" read the certificate (1) or "Descartar" (0).
    int ShowModal();

    QWebEngineView* Web() const { return web_; }
    // The query page at the host of the setting AFIPHOST (scheme and host; default
    // "https://seti.afip.gob.ar"); plain http only for this computer. Empty, with the
    // reason, when the setting is not such an address.
    static QUrl Endpoint(QString* error = nullptr);

    // How long a page may take to complete, and the largest certificate read.
    static int TiempoLimiteMs;
    static qint64 TamanoLimite;

    void btSaveClick();
    void btCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();
    void webDocumentComplete(bool ok);
    void SendKeyStroke(QChar c);
    void SendKey(int key, const QString& text, Qt::KeyboardModifiers pressed = Qt::NoModifier);
    // The bytes of the "miBody" frame's document as the server sent them (from the
    // browser's cache, no new request); false when there is none, it is too large, or
    // it does not come in time.
    bool LeerMarco(QByteArray& bytes, QByteArray& contentType);
    void Terminar(int result);

    QWebEngineView* web_ = nullptr;
    QTimer* limite_ = nullptr;
    QEventLoop* loop_ = nullptr;
    bool typing_ = false;
    bool completo_ = false;  // a document completed
    bool avisado_ = false;   // the first load's failure was told
    int result_ = 0;
};

}  // namespace tarvelo
