/*
 * Builds the bank's edit form: a fixed panel on top with the number and description, and the list
 * of branches below it. The object passed in is not used, as the edits are given property names
 * instead.
 */
#include "Payroll/Model/BancoFrame.h"

#include <QVBoxLayout>

#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/SoControls.h"
#include "Payroll/Model/PayrollEditFrame.h"

namespace tarvelo {

QObject* CreateBancoFrame(TSystemObject*) {
    auto* frame = new TPayrollEditFrame(QStringLiteral("Banco"), 464, 341);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* panel = new QWidget(frame);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(65);
    layout->addWidget(panel);
    auto* numero =
        frame->Add<TsoInteger>(panel, QStringLiteral("NUMERO"), QRect(32, 8, 221, 19), QStringLiteral("&Número:"));
    numero->SetMinValue(0);
    numero->SetMaxValue(0);
    frame->Add<TsoString>(panel, QStringLiteral("DESCRIPCION"), QRect(32, 33, 400, 21),
                          QStringLiteral("&Descripción:"));
    auto* branches = new TsoEmbededList(frame);
    branches->setObjectName(QStringLiteral("edtSUCURSALES"));
    branches->SetStyle(osEmbeded);
    branches->SetUuidCol(0);
    branches->SetReadOnly(false);
    branches->SetAlternateColors(false);
    branches->SetCanChangeOrder(false);
    branches->SetCaption(QString());
    // With stretch 1 against the panel's fixed 65 pixels, the list takes the remaining height and
    // any growth of the frame.
    layout->addWidget(branches, 1);
    return frame;
}

}  // namespace tarvelo
