#pragma once
// The frame of the mass addition and removal of a concept: the concept, the company,
// the title strip, the tick buttons and the check list of the company's employees.
#include <QListWidget>
#include <QPushButton>

#include "Payroll/Calculation/ConceptoPersonalMasivo.h"
#include "Payroll/Model/PayrollEditFrame.h"

class QLabel;

namespace tarvelo {

class TConceptoPersonalMasivoFrame : public TPayrollEditFrame, public IEmpleadosListados {
    Q_OBJECT
public:
    explicit TConceptoPersonalMasivoFrame(TConceptoPersonalMasivo* object);

    // IEmpleadosListados
    void ListadoCambiado() override;
    void SetListadoHabilitado(bool enabled) override;
    void SetTitulo(const QString& text) override;

    QListWidget* lstPersonal = nullptr;
    QWidget* pnlTop = nullptr;
    QLabel* pnlTitle = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* btnTodos = nullptr;
    QPushButton* btnNinguno = nullptr;
    QPushButton* btnInvertir = nullptr;
    QPushButton* btnDias = nullptr;
    QPushButton* btnHoras = nullptr;

private:
    TConceptoPersonalMasivo* object_;
    bool filling_ = false;
};

QObject* CreateConceptoPersonalMasivoFrame(TSystemObject* object);

}  // namespace tarvelo
