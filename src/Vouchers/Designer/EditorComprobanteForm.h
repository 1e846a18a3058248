#pragma once
// The layout designer "Diseñador de Comprobantes": one voucher's printed layout on its
// character grid, with the lists of its variables, free items and bands, the property
// inspector, the editing tools and the commands that save, reload, preview, print,
// import and close. Every change goes straight into the voucher's items; nothing reaches
// the database before the save. The rules live in the window-free classes beside it.
#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

#include "Framework/Ui/FormBase.h"
#include "Vouchers/Comprobante.h"
#include "Vouchers/Designer/ComprobanteDetalles.h"
#include "Vouchers/Designer/DesignerCanvas.h"
#include "Vouchers/Designer/DesignerGrid.h"
#include "Vouchers/Designer/DesignerInspector.h"
#include "Vouchers/Designer/DesignerNames.h"
#include "Vouchers/Designer/DesignerSelection.h"
#include "Vouchers/Designer/EditorComprobanteControls.h"

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPixmap;
class QScrollArea;
class QTabWidget;
class QToolBar;
class QVBoxLayout;

namespace tarvelo {

class TDesignerHeader;
class TDesignerInspectorView;

class TfrmEditorComprobante : public TfrmBase, private IDesignerCanvasEvents {
    Q_OBJECT
public:
    explicit TfrmEditorComprobante(QWidget* parent = nullptr);
    ~TfrmEditorComprobante() override;

    // Binds the voucher (not owned; it must outlive the window) and shows its layout,
    // loading it first when it was never loaded.
    void SetComprobante(TComprobante* Voucher);
    // The same, the window keeping the voucher.
    void SetComprobante(std::unique_ptr<TComprobante> Voucher);
    TComprobante* Comprobante() const { return voucher_; }

    // ---- the layout on the canvas
    void ComprobanteLoaded();
    void BuildControls();
    void RelayoutControls();
    void ArrangeZOrder();
    double Zoom() const { return zoom_.Factor(); }
    TDesignerGrid Grid() const { return TDesignerGrid(zoom_.Factor()); }
    TDesignerCanvas* Canvas() const { return canvas_; }
    // The control showing an item; none when it has none.
    TEditorComprobanteControl* ControlOf(const TComprobanteItem* Item) const;
    const TComprobanteDetalles& Bands() const { return bands_; }

    // ---- tools and selection
    enum TTool { Cursor, Text, TextMemo, HorizLine, VertLine, Box };
    QAction* ToolAction(TTool Tool) const { return tools_[Tool]; }
    void ResetTools();
    void ClearSelection();
    const std::vector<TEditorComprobanteControl*>& Selection() const { return selection_.Items(); }
    void Select(TEditorComprobanteControl* Control);
    void DeleteSelection();
    QString Prompt() const;
    bool VariableWaiting() const { return pending_ >= 0; }

    // ---- the inspector's side: the rows of the document (nothing or several selected)
    // or of the one selected item, and the writing back of edited values. A refused
    // entry is told in an error box and changes nothing.
    std::vector<TInspectorRow> InspectorRows() const;
    int InspectorRow() const { return inspectorRow_; }
    void EditPropertyRow(int Row);
    // The inspector shows the selected item (the document's settings with none or
    // several selected) unless it shows it already.
    void InspectSelection();
    bool ApplyProperties(const QStringList& Values);
    bool ApplyMemo(const QStringList& Lines);

    // ---- commands
    bool SaveLayout();    // "Salvar Configuracion"
    bool ReloadLayout();  // "Cargar Formulario"
    int PreviewLayout();  // "Vista Previa"
    // "Imprimir un Formulario de Este Tipo": the document the input box names, printed
    // with the layout as held here; true when the job answered 1.
    bool TestPrint();
    // "Importar Formato de Otro Formulario": true when a layout was merged in (the
    // canvas is then built again).
    bool ImportLayout();
    TDesignerInspectorView* Inspector() const { return inspector_; }
    void ZoomIn();
    void ZoomOut();
    // What the save writes and the stored rows of the free items deleted here.
    const std::vector<TComprobanteDesignRow>& ReceiptToSave() const { return receiptToSave_; }
    const QStringList& VariantsDeleted() const { return variantsDeleted_; }

    // Closes without the questions (the program ending by force).
    void ForceClose() override;

signals:
    // The inspector is to show its rows again and edit the given one.
    void PropertiesChanged(int Row);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct TBandUi {
        TDesignerHeader* panel = nullptr;
        QListWidget* list = nullptr;
        std::unique_ptr<TEditorComprobanteLinea> frame;
        std::vector<std::unique_ptr<TEditorComprobanteEtiqueta>> columns;
    };

    void BuildWindow();
    QAction* AddTool(TTool tool, const QString& name, const QString& text, const QString& hint, const QPixmap& picture);
    void ChooseTool(TTool tool);
    void SetPrompt(const QString& text);
    QListWidget* NewList(const QString& name);
    void AddEntry(QListWidget* list, const QString& text, bool checked);
    void SetChecked(QListWidget* list, int row, bool checked);
    void ShowList(QListWidget* list, TDesignerHeader* header);
    void ClearCurrentEntries(QListWidget* keep = nullptr);
    void DiscardControls();
    void RebuildCanvas();
    // An item's values changed: its control (and its band) follow, and its entry.
    void ItemEdited(TEditorComprobanteControl& control);

    // controls
    std::unique_ptr<TEditorComprobanteEtiqueta> NewText(const QString& name, TComprobanteItem& item,
                                                        const QString& text);
    std::unique_ptr<TEditorComprobanteLinea> NewLine(const QString& name, TComprobanteItem& item);
    void RefreshControl(TEditorComprobanteControl& control);
    void PlaceControl(TEditorComprobanteControl& control);
    void AddBand(TComprobanteItem& item);
    void AddColumn(TComprobanteItem& item);
    void SyncBand(int band);
    int BandOfFrame(const TEditorComprobanteControl* control) const;
    int BandOfColumn(const TEditorComprobanteControl* control, int* position = nullptr) const;
    int VariableIndex(const TEditorComprobanteControl* control) const;
    int FreeIndex(const TEditorComprobanteControl* control) const;
    void AddFreeControl(std::unique_ptr<TEditorComprobanteControl> control, const QString& entry, bool checked);

    // the canvas
    void CanvasMouseDown(TEditorComprobanteControl* control, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                         QPoint point) override;
    void CanvasMouseMove(TEditorComprobanteControl* control, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                         QPoint point) override;
    void CanvasMouseUp(TEditorComprobanteControl* control, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                       QPoint point) override;
    bool ToolActive() const;
    void PageClick(QPoint pagePoint);
    void Insert(TDesignerTool tool, QPoint cell);
    void PlaceVariable(QPoint cell);
    void ControlPress(TEditorComprobanteControl* control, Qt::KeyboardModifiers modifiers, QPoint point);
    void FramePress(TEditorComprobanteControl* frame, QPoint point);
    void DropSelection(TEditorComprobanteControl* pressed);
    void EndRubberBand();

    // the lists
    void NoteCheckByClick();
    void VariableChecked(QListWidgetItem* entry);
    void VariableClicked(QListWidgetItem* entry);
    void FreeChecked(QListWidgetItem* entry);
    void FreeClicked(QListWidgetItem* entry);
    void BandChecked(int band, QListWidgetItem* entry);
    void BandClicked(int band, QListWidgetItem* entry);

    TComprobante* voucher_ = nullptr;
    std::unique_ptr<TComprobante> ownedVoucher_;
    std::unique_ptr<TDesignerNames> names_;
    std::vector<std::unique_ptr<TEditorComprobanteEtiqueta>> variables_;
    std::vector<std::unique_ptr<TEditorComprobanteControl>> freeItems_;
    TComprobanteDetalles bands_;
    std::vector<TBandUi> bandUi_;
    TDesignerSelection<TEditorComprobanteControl> selection_;
    TDesignerZoom zoom_;
    int pending_ = -1;  // the variable waiting to be placed
    QPoint pressPoint_;
    bool rubberActive_ = false;
    QPoint rubberPress_, rubberCorner_;
    bool dragging_ = false;
    bool bandDragging_ = false;
    int inspectorRow_ = 0;
    bool listGuard_ = false;       // the window itself sets a check
    bool checkedByClick_ = false;  // a click that changed a check is no selection click
    bool shownOnce_ = false;
    bool forced_ = false;
    std::vector<TComprobanteDesignRow> receiptToSave_;
    QStringList variantsDeleted_;

    // widgets
    QTabWidget* pgcObjectInspector_ = nullptr;
    QWidget* pnlObjectInspector_ = nullptr;
    TDesignerInspectorView* inspector_ = nullptr;
    QVBoxLayout* propertiesLayout_ = nullptr;
    TDesignerHeader* panelVariables_ = nullptr;
    TDesignerHeader* panelVarios_ = nullptr;
    QListWidget* listaEtiquetas_ = nullptr;
    QListWidget* listaVarios_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    TDesignerCanvas* canvas_ = nullptr;
    QLabel* panelControl_ = nullptr;
    QAction* tools_[6] = {};
};

}  // namespace tarvelo
