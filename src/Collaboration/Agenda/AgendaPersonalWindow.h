#pragma once
// The personal agenda: the tasks still pending for the user up to a day, coloured by
// urgency, refreshed every minute and on changes of the agenda's tables, with a desktop
// alert for every task that becomes overdue while it is open.
#include <QFrame>
#include <QPointer>
#include <QSet>
#include <functional>

#include "Collaboration/Agenda/AgendaPersonal.h"
#include "Framework/Ui/FormBase.h"
#include "Framework/Ui/GridConfig.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QTableView;
class QTimer;

namespace tarvelo {

class TBrowseGrid;
class TfrmAgendaPersonal;

// The two beeps of an alert; a seam tests replace to count them.
enum class TAgendaBeep { Information, Warning };
std::function<void(TAgendaBeep)>& AgendaBeepSeam();

// One overdue task's desktop alert: a header, a message; a click on the message closes
// it and brings the task's row forward. It stays until closed.
class TJvDesktopAlert : public QFrame {
    Q_OBJECT
public:
    TJvDesktopAlert(TfrmAgendaPersonal* agenda, const QString& header, const QString& message, int row);
    QString HeaderText() const;
    QString MessageText() const;
    int Row() const { return row_; }
    void ClickMessage();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<TfrmAgendaPersonal> agenda_;
    QLabel* header_;
    QLabel* message_;
    int row_;
};

class TfrmAgendaPersonal : public TfrmDB {
    Q_OBJECT
public:
    explicit TfrmAgendaPersonal(QWidget* parent = nullptr);
    ~TfrmAgendaPersonal() override;

    static const QString kConfigGroup;  // "BROWSE:AgendaPersonal"
    static const QStringList& ColumnKeys();

    // ---- loading
    // Nothing when the style and the date limit are those of the last load.
    void LoadGrid();
    // Reloads whatever the style and date, keeping the selected task (else its neighbour).
    void ForcedReload();
    void TableChanged(const QString& tableName) override;

    // ---- commands
    void NewTask();
    void ViewTask();
    void CompleteTask();
    void AutoFitColumns();
    void ConfigureGrid();

    // ---- what tests and the alerts read
    TBrowseGrid* Grid() const { return grid_; }
    QTableView* View() const { return view_; }
    QComboBox* StyleCombo() const { return edtEstilo_; }
    QDateEdit* DateLimit() const { return edtFechaTope_; }
    QTimer* RefreshTimer() const { return timer_; }
    TGridConfig& Config() { return config_; }
    int ColumnOf(const QString& key) const;  // the grid column of a key; -1
    QString CellOf(const QString& key, int row) const;
    int SelectedRow() const;  // grid row; -1 none
    void SelectRow(int row);
    const QSet<QString>& OverdueTasks() const { return overdue_; }
    int LoadCount() const { return loads_; }
    TAgendaCellColors CellColors(int row, bool selected) const;
    void SetDateLimitEmpty();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CompleteConfig();
    void ApplyLayout();
    bool FillGrid(QString& error);
    void SortGrid();
    void CheckOverdue();
    void RaiseAlert(const TAgendaRow& row);
    void ReloadKeepingSelection(bool forced);
    TAgendaStyle Style() const;
    TDateTime DateLimitValue() const;

    TBrowseGrid* grid_;
    QTableView* view_;
    QComboBox* edtEstilo_;
    QDateEdit* edtFechaTope_;
    QTimer* timer_;
    TGridConfig config_;
    int lastStyle_ = -1;
    TDateTime lastDate_ = 0;
    bool firstLoad_ = true;
    bool dateEmpty_ = false;
    bool errorShown_ = false;
    int loads_ = 0;
    QSet<QString> overdue_;
};

}  // namespace tarvelo
