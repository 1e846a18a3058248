#pragma once
// The window in which a user looks at one agenda task with its whole chain and
// attachments and, as it was opened, marks it seen or completes it.
#include <memory>

#include "Collaboration/Agenda/CompletadoTareaAgenda.h"
#include "Framework/Ui/FormBase.h"

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QTableWidget;
class QTimeEdit;
class QToolButton;

namespace tarvelo {

class TfrmCompletadoTareaAgenda : public TfrmDB {
    Q_OBJECT
public:
    TfrmCompletadoTareaAgenda(const QString& taskUuid, const QString& openedFor, TAgendaWindowMode mode,
                              QWidget* parent = nullptr);
    ~TfrmCompletadoTareaAgenda() override;

    // Open, load and dock the window in one of its three ways.
    static TfrmCompletadoTareaAgenda* OpenTaskView(const QString& taskUuid, const QString& userUuid);
    static TfrmCompletadoTareaAgenda* OpenTaskSeenView(const QString& taskUuid, const QString& userUuid);
    static TfrmCompletadoTareaAgenda* OpenTaskCompletion(const QString& taskUuid, const QString& userUuid);

    TAgendaCompletion& Completion() { return *completion_; }
    QAction* SaveAction() const { return commands_.save; }
    QAction* CancelAction() const { return commands_.cancel; }
    QButtonGroup* ViewTaskGroup() const { return viewGroup_; }
    QButtonGroup* DoTaskGroup() const { return doGroup_; }
    QWidget* ViewTaskPanel() const { return pnlViewTask_; }
    QWidget* DoTaskPanel() const { return pnlDoTask_; }
    QWidget* DoTaskLeftPanel() const { return pnlDoTaskLeft_; }
    QDateEdit* FechaEdit() const { return edtFECHA_; }
    QTimeEdit* HoraEdit() const { return edtHORA_; }
    QLineEdit* TituloEdit() const { return edtTITULO_; }
    QComboBox* UsuarioCombo() const { return edtUSUARIO_; }
    QPlainTextEdit* NotaEdit() const { return edtNOTA_; }
    QTableWidget* AttachmentsGrid() const { return grdAdjuntos_; }
    QWidget* HistoryBox() const { return historyHolder_; }
    QLineEdit* HeaderField(const char* name) const;

    void BtSaveClick();
    void BtCancelClick();
    void OpenSelectedAttachment();
    // The task, its chain, attachments, users and header, as the mode wants them.
    void LoadContents();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowHistory();
    void ShowMode();
    void LayoutHeader();

    std::unique_ptr<TAgendaCompletion> completion_;
    TSaveDiscardCommands commands_;
    QWidget* pnlViewTask_;
    QButtonGroup* viewGroup_;
    QWidget* pnlDoTask_;
    QButtonGroup* doGroup_;
    QWidget* pnlDoTaskLeft_;
    QDateEdit* edtFECHA_;
    QTimeEdit* edtHORA_;
    QLineEdit* edtTITULO_;
    QComboBox* edtUSUARIO_;
    QPlainTextEdit* edtNOTA_;
    QWidget* pnlHeader_;
    QTableWidget* grdAdjuntos_;
    QToolButton* btVerAdjunto_;
    QScrollArea* scrollBox_;
    QWidget* historyHolder_;
    bool focused_ = false;
};

}  // namespace tarvelo
