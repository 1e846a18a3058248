#pragma once
// The audit window: who changed a row last, shown by the audit action.
#include <QDialog>
#include <QLabel>
#include <QToolButton>

#include "Framework/Security/AuditAction.h"

namespace tarvelo {

class TfrmAuditoria : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAuditoria(QWidget* parent = nullptr);
    void Show(const TAuditInfo& info);  // fills the fields

    QLabel* edtFecha;
    QLabel* edtUsuario;
    QLabel* edtVersion;
    QLabel* edtComputadora;
    QLabel* edtDominio;
    QLabel* edtUsuarioSistema;
    QToolButton* btCerrar;
};

}  // namespace tarvelo
