/*
 * Shows the gathered attendance rows in a grid and feeds the same rows to the printed report. The
 * grid model and the report's data set both read the report object's rows directly and hold no
 * copies, so that object must outlive the frame. After a build, MostrarDatos refreshes the
 * subtitle and resets the model, while the report fetches fields through FieldByName and other
 * variables through ReportGetValue.
 */
#include "Payroll/Calculation/ReporteAsistenciaPersonalFrame.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include "Framework/Ui/StyleManager.h"
#include "Platform/Base/FormatSettings.h"

namespace tarvelo {

// The captions also set the column count. A Cab memo missing from the layout would drop a column
// and shift the later captions away from the fixed column numbers in data().
TAsistenciaModel::TAsistenciaModel(const TReporteAsistenciaPersonal& report, QObject* parent)
    : QAbstractTableModel(parent), report_(report) {
    const TReportPage layout = TReporteAsistenciaPersonal::Layout();
    for (int k = 1; k <= 7; ++k)
        if (const TReportMemo* m = layout.FindMemo(QStringLiteral("Cab%1").arg(k))) captions_ << m->text;
}

// A table has no child rows, so a valid parent reports none, as Qt expects of such models.
int TAsistenciaModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(report_.Datos().size());
}

int TAsistenciaModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : captions_.size(); }

QVariant TAsistenciaModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return QVariant();
    const TAsistenciaFila& fila = report_.Datos()[index.row()];
    switch (index.column()) {
        case 0: return FormatDateTime(TFormatSettings::Current().shortDateFormat, fila.Fecha);
        case 1: return fila.Personal;
        case 2:
        case 3:
        case 4:
        // Columns 2 to 5 map to punches 0 to 3.
        case 5: return fila.Fichada[index.column() - 2];
        case 6: return fila.Horas_Dia;
        default: return QVariant();
    }
}

QVariant TAsistenciaModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return QVariant();
    return captions_.value(section);
}

// The rows have already changed inside the report; the empty reset makes attached views read
// counts and cells again.
void TAsistenciaModel::Reset() {
    beginResetModel();
    endResetModel();
}

// Returns false, leaving `value` untouched, when the cursor is past the last row or the name is
// unknown. For the punches the digit gives the index: "Fichada_3" reads Fichada[2], and the length
// test comes before the digit is read.
bool TAsistenciaDatos::FieldByName(const QString& name, QString& value) const {
    const TAsistenciaFila* fila = Current();
    if (!fila) return false;
    if (name == QLatin1String("Fecha"))
        value = FormatDateTime(TFormatSettings::Current().shortDateFormat, fila->Fecha);
    else if (name == QLatin1String("Personal"))
        value = fila->Personal;
    else if (name.startsWith(QLatin1String("Fichada_")) && name.size() == 9 && name[8] >= u'1' && name[8] <= u'4')
        value = fila->Fichada[name[8].unicode() - u'1'];
    else if (name == QLatin1String("Horas_Dia"))
        value = fila->Horas_Dia;
    else if (name == QLatin1String("Empresa"))
        value = fila->Empresa;
    else if (name == QLatin1String("PersonalUuid"))
        value = fila->PersonalUuid;
    else if (name == QLatin1String("EmpresaUuid"))
        value = fila->EmpresaUuid;
    else
        return false;
    return true;
}

// frDatos is declared before report_ and so is initialized first; it therefore takes the
// constructor's argument, not the member.
TReporteAsistenciaPersonal_Frm::TReporteAsistenciaPersonal_Frm(TReporteAsistenciaPersonal& report)
    : frDatos(report), report_(report) {
    setObjectName(QStringLiteral("TReporteAsistenciaPersonal_Frm"));
    resize(752, 420);
    auto* layout = new QVBoxLayout(this);
    lblTitulo = new QLabel(QStringLiteral("REPORTE DE ASISTENCIA DEL PERSONAL"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont bold = lblTitulo->font();
    bold.setBold(true);
    lblTitulo->setFont(bold);
    lblSubtitulo = new QLabel(this);
    lblSubtitulo->setObjectName(QStringLiteral("lblSubtitulo"));
    grdDatos = new QTableView(this);
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    grdDatos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDatos->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDatos->verticalHeader()->hide();
    KeepHeadersPlain(grdDatos);
    Datos = new TAsistenciaModel(report_, this);
    grdDatos->setModel(Datos);
    layout->addWidget(lblTitulo);
    layout->addWidget(lblSubtitulo);
    layout->addWidget(grdDatos, 1);

    Report = new TReport(this);
    Report->Page = TReporteAsistenciaPersonal::Layout();
    Report->Title = QStringLiteral("Reporte");
    Report->SetDataSet(QStringLiteral("frDatos"), &frDatos);
    // Variables are resolved against the row the data set stands on, or a null row once it has
    // passed the end.
    Report->OnGetValue = [this](const QString& name) { return report_.ReportGetValue(name, frDatos.Current()); };
}

void TReporteAsistenciaPersonal_Frm::MostrarDatos() {
    lblSubtitulo->setText(report_.Subtitulo());
    Datos->Reset();
}

// An object of another type gives null instead of a frame.
QObject* CreateReporteAsistenciaPersonalFrame(TSystemObject* object) {
    auto* report = dynamic_cast<TReporteAsistenciaPersonal*>(object);
    return report ? new TReporteAsistenciaPersonal_Frm(*report) : nullptr;
}

}  // namespace tarvelo
