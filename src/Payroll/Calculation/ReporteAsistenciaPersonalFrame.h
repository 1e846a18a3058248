#pragma once
// The attendance report's frame: the report "Report" drawn from the printed layout over
// the gathered rows (data set "frDatos"), and a plain preview of the rows in a read-only
// grid under the title and the subtitle, with the captions of the printed layout.
#include <QAbstractTableModel>
#include <QWidget>

#include "Payroll/Calculation/ReporteAsistenciaPersonal.h"
#include "Platform/Report/Report.h"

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

// The rows of the last build as the report's data set: "Fecha" in the short date format,
// the other fields as gathered.
class TAsistenciaDatos : public IReportDataSet {
public:
    explicit TAsistenciaDatos(const TReporteAsistenciaPersonal& report) : report_(report) {}
    void First() override { row_ = 0; }
    void Next() override { ++row_; }
    bool Eof() const override { return row_ >= report_.Datos().size(); }
    bool FieldByName(const QString& name, QString& value) const override;
    const TAsistenciaFila* Current() const { return Eof() ? nullptr : &report_.Datos()[row_]; }

private:
    const TReporteAsistenciaPersonal& report_;
    size_t row_ = 0;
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
    TAsistenciaDatos frDatos;
    TReport* Report = nullptr;

private:
    TReporteAsistenciaPersonal& report_;
};

QObject* CreateReporteAsistenciaPersonalFrame(TSystemObject* object);

}  // namespace tarvelo
