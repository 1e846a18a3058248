#pragma once
// The generic list window of a class ("Consulta"): the class's active rows in a grid
// laid out by the operator's columns, narrowed by the class's filters, sorted, closed by
// a totals row; from it the operator creates, edits, views, deletes, looks up, runs the
// class's actions and exports. The row work is in BrowseGrid.h; this is the window.
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>

#include "Framework/Ui/FilterFields.h"
#include "Framework/Ui/FormBase.h"
#include "Framework/Ui/GridExportDialog.h"
#include "Framework/Ui/GridConfig.h"
#include "Shell/BrowseGrid.h"
#include "Shell/BrowsePrintout.h"

class QAction;
class QComboBox;
class QIcon;
class QLabel;
class QMenu;
class QPushButton;
class QStackedLayout;
class QTableView;
class QTimer;
class QToolBar;

namespace tarvelo {

extern const QString kBrowseWaitingText;  // "Esperando el ingreso de los parametros. Pulse Filtrar al terminar."
extern const QString kBrowseLoadingText;  // "Cargando Información... Aguarde por favor..."

class TfrmBrowseClass : public TfrmDB {
    Q_OBJECT
public:
    explicit TfrmBrowseClass(QWidget* parent = nullptr);
    ~TfrmBrowseClass() override;

    // Opens on a class; the parameter goes to the class's BeforeBrowse, the tag tells two
    // windows of one class apart. Returns the browse object.
    TSystemObject* Open(const TSystemObjectClass& cls, int parameter, int tag);
    void Reload();
    void RefreshRows();
    void LoadRows();
    void ClearRows();
    void BuildColumns();
    void SetCommandsEnabled(bool enabled);
    void TableChanged(const QString& tableName) override;

    // Commands.
    void NewClick();
    void ModifyClick();
    void ViewClick();
    void DeleteClick();
    void SearchClick();
    void FilterPanelClick();
    void FilterClick();
    void ExportClick();
    void PrintClick();
    // What the printout takes from the list as it stands.
    TBrowsePrintSource PrintSource() const;
    // The list as "Exportar" writes it to a PDF or a workbook, without asking anything;
    // false with the reason (empty when it was already told).
    bool WritePdf(const QString& path, QString* error);
    bool WriteWorkbook(const QString& path, QString* error, const std::function<void(int)>& progress = {});
    void ConfigureClick();
    void AutoFitAll();
    void RestoreDefaultColumns();
    // Grid events.
    void HeaderDoubleClick(int column, int x);
    void RowDoubleClick(int gridRow, bool ctrl);
    // The context menu's and contextual tool bar's items.
    void ContextualActionClick(QObject* sender);
    void EditSubObjectClick(QObject* sender);
    void ViewSubObjectClick(QObject* sender);
    // The filter panel.
    void FilterChanged(int index);
    void FilterKeyPress();
    void FocusTimerTick();

    // What the window holds, for its callers and tests.
    const TSystemObjectClass* Class() const { return class_; }
    TSystemObject* BrowseObject() const { return browse_.get(); }
    int BrowseTag() const { return tag_; }
    int ImageIndex = -1;
    TBrowseGrid* Grid() const { return grid_; }
    QTableView* View() const { return view_; }
    TGridConfig& Config() { return config_; }
    int ColumnsInUse() const { return columnsInUse_; }
    QMenu* ContextMenu() const { return contextMenu_; }
    QToolBar* ContextualToolBar() const { return contextualBar_; }
    QAction* Command(const QString& caption) const;  // a tool-bar command by caption
    QWidget* FilterPanel() const { return filterPanel_; }
    QComboBox* FilterCombo() const { return filterCombo_; }
    bool LoadingPanelShown() const;
    QString LoadingPanelText() const;
    bool FilterButtonShown() const;
    int SelectedRow() const;  // grid row; 0 none
    void SelectRow(int gridRow);
    QString SelectedKey() const;
    // Shows the context menu for a grid row; false when it does not open.
    bool PrepareContextMenu(int gridRow);
    // The context menu's and contextual tool bar's pictures: "Ver", "Modificar", then
    // one of each size per offered action, in menu order.
    QList<QPixmap> Contextual16, Contextual32;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildContextualActions();
    void ExportPlain(const TExportChoice& choice);
    void ExportWorkbook(const TExportChoice& choice);
    void ExportReportPdf(const TExportChoice& choice);
    // Adds the items to the menu, each action's pictures to the lists first.
    void AddMenuItems(QMenu* menu, std::vector<TContextMenuItem>& items);
    // Appends an action's pictures to the lists; the index of the ones added.
    int AddContextualPictures(const QString& image16, const QString& image32);
    QIcon ContextualIcon(int index) const;  // both sizes of a picture of the lists
    void EnableFromSwitches();
    void ShowLoading(bool waiting);
    void HideLoading();
    void BuildFilterPanel();
    void SaveLayout();
    QString Group() const;
    TContextualActionData DataOf(QObject* sender, bool* known) const;
    TSystemObjectPtr RowObject(int row);
    // "Modificar" or "Ver" of a context menu item: the object its path reaches from the row.
    void OpenSubObject(QObject* sender, bool edit);

    const TSystemObjectClass* class_ = nullptr;
    TSystemObjectPtr browse_;
    int tag_ = 0;
    TGridConfig config_;
    int columnsInUse_ = 0;
    bool columnsReset_ = false;
    bool closed_ = false;
    bool filterDown_ = false;
    std::map<QObject*, TContextualActionData> actionData_;

    TBrowseGrid* grid_;
    QTableView* view_;
    QToolBar* toolBar_;
    QToolBar* contextualBar_;
    QMenu* contextMenu_;
    QMenu* editMenu_;
    QWidget* filterPanel_;
    QLabel* filterLabel_;
    QComboBox* filterCombo_;
    QWidget* loadingPanel_;
    QLabel* loadingText_;
    QPushButton* filterButton_;
    QStackedLayout* stack_;
    QTimer* focusTimer_;
    std::map<QString, QAction*> commands_;
    std::map<QString, QAction*> menuItems_;
    TFilterMetrics metrics_;
    // the export's choices, kept between exports
    TExportFormat exportFormat_ = TExportFormat::Excel;
    bool exportViewOnly_ = false;
    // the sheet of the printout, as its preview chose it last (the PDF export's too)
    int printPaper_ = kPaperA4;
    bool printLandscape_ = true;
};

// Opens a browse window as the module asks: an open one of the same class and tag
// comes to the front (reloaded when asked), else a new one is docked.
TfrmBrowseClass* OpenBrowseWindow(TSystemModule* module, const TSystemObjectClass& cls, int imageIndex,
                                  const QString& caption, int tag, int parameter, bool reload);

}  // namespace tarvelo
