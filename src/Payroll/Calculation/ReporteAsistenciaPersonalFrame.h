#pragma once
// The attendance report's frame: until the report engine draws it, a plain preview of
// the gathered rows in a read-only grid under the title and the subtitle, with the
// captions of the printed layout.
#include <QAbstractTableModel>
#include <QWidget>

#include "Payroll/Calculation/ReporteAsistenciaPersonal.h"

class QLabel;
class QTableView;

namespace tarvelo {

// The rows of the report as a grid: date, employee, four punches, the day's hours.
class TAsistenciaModel : public QAbstractTableModel {
public:
    explicit TAsistenciaModel(const TReporteAsistenciaPersonal& report, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void Reset();

private:
    const TReporteAsistenciaPersonal& report_;
    QStringList captions_;
};

class TReporteAsistenciaPersonal_Frm : public QWidget, public IReporteAsistenciaVista {
    Q_OBJECT
public:
    explicit TReporteAsistenciaPersonal_Frm(TReporteAsistenciaPersonal& report);
    void MostrarDatos() override;

    QLabel* lblTitulo = nullptr;
    QLabel* lblSubtitulo = nullptr;
    QTableView* grdDatos = nullptr;
    TAsistenciaModel* Datos = nullptr;

private:
    TReporteAsistenciaPersonal& report_;
};

QObject* CreateReporteAsistenciaPersonalFrame(TSystemObject* object);

}  // namespace tarvelo
