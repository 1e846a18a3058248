#pragma once
// The employee ID card: one A4 page with the card's frame, the employee's name, number
// and sector, the photo and the bar code of "E" followed by the employee number, printed
// through the report engine; and the action that shows it in a preview window.
#include <QImage>
#include <QString>
#include <memory>

#include "Framework/Core/ContextualActions.h"
#include "Platform/Report/Report.h"

namespace tarvelo {

class TPersonal;
class TfrmPrintPreview;

// The card's values by name: "CODIGOBARRA", "NOMBRE", "LEGAJO", "SECTOR".
struct TCarnetValores {
    QString nombre;
    QString legajo;
    QString sector;
    QImage foto;  // null without a photo: its frame stays empty
    QString CodigoBarra() const { return QStringLiteral("E") + legajo; }
    QString Value(const QString& name) const;
};
// Read from the employee (its sector's name, its photo).
TCarnetValores CarnetValoresDe(TPersonal& personal);

// The card's page in report units: the fixed objects at their places; a bar code that
// Code 39 cannot encode is left out and the employee number is written in its place.
TReportPage CarnetLayout(const TCarnetValores& valores);

// The frame of the card's report (one record) and the employee it shows.
class TRepPersonal_frm : public QObject {
    Q_OBJECT
public:
    explicit TRepPersonal_frm(QObject* owner = nullptr);
    ~TRepPersonal_frm() override;
    // Loads the employee again by its key and lays the card out for it; false when there
    // is no such employee.
    bool SetPersonal(const QString& uuid);
    TPersonal* Personal() const { return personal_.get(); }
    const TCarnetValores& Valores() const { return valores_; }

    TReport* Report = nullptr;
    TCountDataSet frUserDataset1{1};

private:
    std::unique_ptr<TPersonal> personal_;
    TCarnetValores valores_;
};

// "Imprimir Carnet": the card in a preview window docked in the work area.
class TCaImprimirCarnet : public TSystemObjectContextualAction {
public:
    TCaImprimirCarnet();
    int Execute(TSystemObject* object) override;
};

// The preview window of an employee's card ("Carnet de " and the name); none when the
// employee cannot be read.
TfrmPrintPreview* ShowCarnet(const QString& personalUuid);

// Registers the action by name. Once.
void RegisterCarnetActions();

}  // namespace tarvelo
