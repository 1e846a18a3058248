#pragma once
// The report window of a report class: the preview of the report named "Report" in the
// object's frame, with the class's filter and its parameters above it, "Filtrar" (F6) to
// build it again and "Exportar" to a PDF of JPEG pages.
#include <memory>

#include "Framework/Core/SystemObject.h"
#include "Framework/Ui/PrintPreview.h"

class QAction;
class QComboBox;
class QLabel;

namespace tarvelo {

class TfrmReport : public TfrmPrintPreview {
    Q_OBJECT
public:
    explicit TfrmReport(QWidget* parent = nullptr);
    ~TfrmReport() override;

    // Creates the class's report object and shows its report; answers the object (the
    // window keeps it).
    TSystemObject* Open(const TSystemObjectClass& cls);
    TSystemObject* ReportObject() const { return object_.get(); }
    const TSystemObjectClass* RequestedClass() const { return requested_; }

    void mnuFiltrarClick();  // F6
    void mnuFiltrosClick();
    void btExportPreviewClick() override;  // the report window's own export
    void cmbFiltroActivoChange();
    // The main menu's items, the control bar and the filter panel.
    void SetCommandsEnabled(bool enabled);
    void RebuildReport();

    QAction* btFiltros = nullptr;
    QAction* btFiltrar = nullptr;
    QAction* btRefrescar = nullptr;
    QAction* mnuExportar = nullptr;
    QAction* mnuFiltros = nullptr;
    QAction* mnuFiltrar = nullptr;
    QWidget* pnlFilter = nullptr;
    QLabel* lblFiltroActivo = nullptr;
    QComboBox* cmbFiltroActivo = nullptr;

    static constexpr int kRowHeight = 22;
    static constexpr int kFieldHeight = 19;
    static constexpr int kFieldWidth = 180;
    static constexpr int kLinkedWidth = 300;
    static constexpr int kColumnWidth = 300;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<TSystemObject> object_;
    const TSystemObjectClass* requested_ = nullptr;
    QWidget* firstField_ = nullptr;
};

// The docked report window of the class; none when there is none.
TfrmReport* FindReportWindow(const TSystemObjectClass& cls);

}  // namespace tarvelo
