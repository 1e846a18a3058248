#pragma once
// The login window: a user code and a password, three attempts.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Framework/Security/Login.h"

namespace tarvelo {

class TSystemDataManager;

class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    // Logs in through `manager` (the program's data manager by default).
    explicit TfrmLogin(TSystemDataManager* manager = nullptr, QWidget* parent = nullptr);
    // Shows the window modally; true when a user logged in.
    bool Execute();
    // The program version as the side panel shows it after "Versión:".
    QString VersionText() const;
    int Failures() const { return login_.Failures(); }

    QLabel* lblTitulo;
    QLineEdit* edtUsuario;
    QLineEdit* edtPassword;
    QPushButton* btIngresar;
    QPushButton* btSalir;
    QLabel* VersionLabel;

public slots:
    void btIngresarClick();  // one login attempt
    void btSalirClick();     // closes without login

protected:
    void showEvent(QShowEvent* event) override;

private:
    TUserLogin login_;
};

}  // namespace tarvelo
