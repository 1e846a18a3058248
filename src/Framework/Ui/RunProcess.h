#pragma once
// The window in which the operator fills a process object's parameters (its edit frame
// and its selected filter) and runs it. A process runs inside the call of its Execute,
// or, for a class that runs in the background, until it calls its completion event.
#include <QPointer>
#include <memory>

#include "Framework/Core/SystemObject.h"
#include "Framework/Ui/FormBase.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QScrollArea;
class QTimer;
class QToolButton;

namespace tarvelo {

extern const QString kSelectFilterText;  // "* Seleccione un Filtro *"

class TfrmRunProcess : public TfrmDB {
    Q_OBJECT
public:
    explicit TfrmRunProcess(QWidget* parent = nullptr);
    ~TfrmRunProcess() override;

    // Prepares the window on a new object of the class; failures are swallowed.
    void Open(const TSystemObjectClass& cls, int tag);
    TSystemObject* Object() const { return object_.get(); }
    const TSystemObjectClass* RequestedClass() const { return requested_; }

    void mnuProcesarClick();  // "Ejecutar" (F10)
    void mnuCancelarClick();  // "Cancelar" (Esc): closes
    void mnuDetenerClick();   // "Detener": asks the process to stop
    // Puts the commands back after a run; a background process calls it when done.
    void FinishRun();
    void AutoCloseTimer();
    bool Running() const { return running_; }
    QTimer* AutoClose() const { return autoClose_; }

    // The parameter rows of the filter the combo shows.
    void cmbFiltroActivoChange();

    void TableChanged(const QString& tableName) override;

    // ---- controls
    QWidget* ToolBar = nullptr;  // the control bar
    QAction* btEjecutar = nullptr;
    QAction* btCancelar = nullptr;
    QAction* btDetener = nullptr;
    QToolBar* tbEstandar = nullptr;
    QToolBar* tbDetener = nullptr;
    QAction* mnuProcesar = nullptr;
    QAction* mnuCancelar = nullptr;
    QAction* mnuDetener = nullptr;
    QLabel* lbStatus = nullptr;
    QProgressBar* pbStatus = nullptr;
    QWidget* pnlFilter = nullptr;
    QLabel* lblFiltroActivo = nullptr;
    QComboBox* cmbFiltroActivo = nullptr;
    QWidget* pnlFrame = nullptr;

    // Geometry of the filter rows.
    static constexpr int kRowHeight = 22;
    static constexpr int kFieldHeight = 19;
    static constexpr int kFieldWidth = 180;
    static constexpr int kColumnWidth = 300;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetRunning(bool running);
    std::unique_ptr<TSystemObject> object_;
    const TSystemObjectClass* requested_ = nullptr;
    QTimer* autoClose_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QPointer<QWidget> frame_;
    bool running_ = false;
    bool filling_ = false;
};

// The docked process window of the requested class; none when there is none.
TfrmRunProcess* FindRunProcessWindow(const TSystemObjectClass& cls);

}  // namespace tarvelo
