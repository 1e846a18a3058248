/*
 * Runs the window where a voucher's layout is edited: a canvas of controls over the voucher's
 * items, lists to show or hide them, an inspector for their properties, and a toolbar. Binding a
 * voucher builds one control per displayable item; mouse and list events then change the selection
 * or the geometry, and the result is written back to the item or its band before the control is
 * placed again from it. The voucher owns the items and the window owns the controls, so controls
 * must be discarded before their items are freed. List rows and control vectors share their
 * indices, and listGuard_ silences the list handlers while code changes a list.
 */
#include "Vouchers/Designer/EditorComprobanteForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>
#include <functional>

#include "Framework/Core/ShellServices.h"
#include "Framework/Ui/IconTheme.h"
#include "Vouchers/Designer/DesignerInspectorView.h"
#include "Vouchers/Designer/DesignerPlacement.h"
#include "Vouchers/Designer/DesignerStacking.h"
#include "Vouchers/Designer/DesignerTestPrint.h"
#include "Vouchers/Designer/EditorComprobanteImportar.h"
#include "Vouchers/Designer/RubberBand.h"

namespace tarvelo {

// A list's caption panel: clicking it shows its list.
class TDesignerHeader : public QLabel {
public:
    // The background fill is needed for the highlight to be seen, because SetHighlighted works
    // through the palette's Window colour. The constructor ends with it switched off so that the
    // colours and the font weight are defined from the start.
    TDesignerHeader(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
        setFixedHeight(20);
        setAutoFillBackground(true);
        setIndent(4);
        setCursor(Qt::PointingHandCursor);
        SetHighlighted(false);
    }
    std::function<void()> OnClick;
    bool Highlighted() const { return highlighted_; }
    // Only Window and WindowText are overwritten. Button and ToolTipBase, from which the
    // background is taken, stay as they were, so the panel can be switched on and off any number
    // of times without losing its colours.
    void SetHighlighted(bool on) {
        highlighted_ = on;
        QPalette p = palette();
        p.setColor(QPalette::Window, on ? p.color(QPalette::ToolTipBase) : p.color(QPalette::Button));
        p.setColor(QPalette::WindowText, on ? QColor(128, 0, 0) : QColor(Qt::black));
        setPalette(p);
        QFont f = font();
        f.setBold(on);
        setFont(f);
    }

protected:
    // Acts on the press, with whichever button. OnClick is tested because calling an empty
    // std::function throws, and a panel exists for a moment before its handler is assigned.
    void mousePressEvent(QMouseEvent* event) override {
        QLabel::mousePressEvent(event);
        if (OnClick) OnClick();
    }

private:
    bool highlighted_ = false;
};

namespace {

const QString kConfirmSave = QStringLiteral("¿Desea Salvar los Cambios?");
const QString kConfirmReload = QStringLiteral("¿Desea reabrir configuración?");
const QString kConfirmClose = QStringLiteral("¿Desea salir de la Edicion de comprobante?");
const QString kConfirmDelete = QStringLiteral("¿Desea eliminar los componentes seleccionados?");
const QString kNothingSelected = QStringLiteral("No Hay elementos seleccionados!");
const QString kWaitingPrompt = QStringLiteral("Haga click sobre el comprobante para poner la etiqueta.");

int Whole(const TComprobanteItem& item, const char* name) { return item.IntProperty(QString::fromLatin1(name)); }

// The text a text control shows for its item.
QString ShownText(const TComprobanteItem& item) {
    // Free texts keep their words in the TEXT property; the other kinds are shown by their
    // caption. RefreshControl uses this too, so an edited item and a newly built one show the same
    // text.
    if (item.Kind() == tiText || item.Kind() == tiTextMemo) return item.GetProperty(QStringLiteral("TEXT")).AsString();
    return item.Caption;
}

// Kinds that are not lines fall into the default as well. A band item therefore comes out as
// "Horizontal", and AddBand sets "Cuadro" on its frame afterwards.
QString Sentido(TTipoItemComprobante kind) {
    switch (kind) {
        case tiBox: return QStringLiteral("Cuadro");
        case tiVertLine: return QStringLiteral("Vertical");
        default: return QStringLiteral("Horizontal");
    }
}

}  // namespace

// The selection gets a callback that marks or unmarks a control, so code that selects goes through
// selection_ and does not call SetSelected itself. OnChanged is attached after BuildWindow, when
// the inspector it leads to exists.
TfrmEditorComprobante::TfrmEditorComprobante(QWidget* parent)
    : TfrmBase(parent), selection_([](TEditorComprobanteControl* c, bool on) { c->SetSelected(on); }) {
    setObjectName(QStringLiteral("frmEditorComprobante"));
    setWindowTitle(QStringLiteral("Diseñador de Comprobantes"));
    BuildWindow();
    // the inspector edits what is selected, however it was selected (a click, a list's
    // tick, "Desceleccionar Todo", a deletion)
    selection_.OnChanged = [this] { InspectSelection(); };
}

// OnChanged is cut first so that clearing the selection no longer reaches the inspector. The
// voucher's OnLoaded holds this window's address and must be taken away, since a borrowed voucher
// can live on. For the same reason a borrowed voucher has to outlive the window: it is written to
// here.
TfrmEditorComprobante::~TfrmEditorComprobante() {
    selection_.OnChanged = nullptr;
    if (voucher_) voucher_->OnLoaded = nullptr;
    selection_.Clear();
    // the controls go before the canvas that draws them
    DiscardControls();
}

// ================================================================ the window

void TfrmEditorComprobante::BuildWindow() {
    // The order of creation matters: NewList finds its parent through pnlObjectInspector_, and
    // ShowList needs both lists and both panels. The layout stacks inspector, caption panels and
    // then lists, and AddBand later inserts its panels by their position in it.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("splEditor"));
    outer->addWidget(split, 1);

    pgcObjectInspector_ = new QTabWidget(split);
    pgcObjectInspector_->setObjectName(QStringLiteral("pgcObjectInspector"));
    auto* properties = new QWidget(pgcObjectInspector_);
    properties->setObjectName(QStringLiteral("tshProperties"));
    pgcObjectInspector_->addTab(properties, QStringLiteral("Propiedades"));
    propertiesLayout_ = new QVBoxLayout(properties);
    propertiesLayout_->setContentsMargins(0, 0, 0, 0);
    propertiesLayout_->setSpacing(1);
    pnlObjectInspector_ = new QWidget(properties);
    pnlObjectInspector_->setObjectName(QStringLiteral("pnlObjectInspector"));
    pnlObjectInspector_->setFixedHeight(193);
    auto* inspectorLayout = new QVBoxLayout(pnlObjectInspector_);
    inspectorLayout->setContentsMargins(0, 0, 0, 0);
    inspector_ = new TDesignerInspectorView(pnlObjectInspector_);
    inspectorLayout->addWidget(inspector_);
    // A changed document property can alter the page or its grid, so everything is placed again. A
    // changed item refreshes its own control, if it has one: BuildControls makes none for a column
    // whose band is not found.
    connect(inspector_, &TDesignerInspectorView::DocumentChanged, this, [this] { RelayoutControls(); });
    connect(inspector_, &TDesignerInspectorView::ItemChanged, this, [this](TComprobanteItem* item) {
        if (TEditorComprobanteControl* c = ControlOf(item)) ItemEdited(*c);
    });
    propertiesLayout_->addWidget(pnlObjectInspector_);
    panelVariables_ = new TDesignerHeader(QStringLiteral("Variables"), properties);
    panelVariables_->setObjectName(QStringLiteral("PanelVariables"));
    propertiesLayout_->addWidget(panelVariables_);
    panelVarios_ = new TDesignerHeader(QStringLiteral("Agregados"), properties);
    panelVarios_->setObjectName(QStringLiteral("PanelVarios"));
    propertiesLayout_->addWidget(panelVarios_);
    listaEtiquetas_ = NewList(QStringLiteral("ListaEtiquetas"));
    listaVarios_ = NewList(QStringLiteral("ListaVarios"));
    panelVariables_->OnClick = [this] { ShowList(listaEtiquetas_, panelVariables_); };
    panelVarios_->OnClick = [this] { ShowList(listaVarios_, panelVarios_); };
    connect(listaEtiquetas_, &QListWidget::itemChanged, this, &TfrmEditorComprobante::VariableChecked);
    connect(listaEtiquetas_, &QListWidget::itemClicked, this, &TfrmEditorComprobante::VariableClicked);
    connect(listaVarios_, &QListWidget::itemChanged, this, &TfrmEditorComprobante::FreeChecked);
    connect(listaVarios_, &QListWidget::itemClicked, this, &TfrmEditorComprobante::FreeClicked);

    auto* designer = new QWidget(split);
    designer->setObjectName(QStringLiteral("Designer"));
    auto* designerLayout = new QVBoxLayout(designer);
    designerLayout->setContentsMargins(0, 0, 0, 0);
    designerLayout->setSpacing(0);
    toolBar_ = new QToolBar(designer);
    toolBar_->setObjectName(QStringLiteral("tlbComplete"));
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    designerLayout->addWidget(toolBar_);
    scroll_ = new QScrollArea(designer);
    scroll_->setObjectName(QStringLiteral("scrComplete"));
    scroll_->horizontalScrollBar()->setSingleStep(33);
    canvas_ = new TDesignerCanvas();
    canvas_->SetEvents(this);
    scroll_->setWidget(canvas_);
    // The scroll area leaves the canvas at its own size instead of stretching it to the viewport,
    // so a page larger than the window gets scroll bars. setWidget has made the scroll area the
    // canvas's owner.
    scroll_->setWidgetResizable(false);
    designerLayout->addWidget(scroll_, 1);
    split->addWidget(pgcObjectInspector_);
    split->addWidget(designer);
    split->setSizes({217, 800});
    // Extra width goes to the designer side; the inspector side keeps its width when the window
    // grows.
    split->setStretchFactor(1, 1);

    panelControl_ = new QLabel(this);
    panelControl_->setObjectName(QStringLiteral("PanelControl"));
    panelControl_->setFixedHeight(18);
    panelControl_->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(panelControl_);

    // each command with a picture of the program's icon theme and its words as tooltip;
    // the letters stay as the commands' texts
    AddTool(Cursor, QStringLiteral("tbCursor"), QStringLiteral("C"), QStringLiteral("Cursor"),
            ThemePicture(QStringLiteral("devices/input-mouse"), 16));
    toolBar_->addSeparator();
    AddTool(Text, QStringLiteral("tbEtiqueta"), QStringLiteral("T"), QStringLiteral("Insertar Etiqueta"),
            ThemePicture(QStringLiteral("mimetypes/font-x-generic"), 16));
    AddTool(TextMemo, QStringLiteral("tbEtiquetaExtendida"), QStringLiteral("TE"),
            QStringLiteral("Insertar Etiqueta Extendida"),
            ThemePicture(QStringLiteral("mimetypes/text-x-generic"), 16));
    // One picture serves both line tools: as it is for the horizontal one, turned by 90 degrees
    // for the vertical one.
    const QPixmap lines = ThemePicture(QStringLiteral("actions/format-justify-fill"), 16);
    AddTool(HorizLine, QStringLiteral("tbLineaHorizontal"), QStringLiteral("—"),
            QStringLiteral("Insertar Linea Horizontal"), lines);
    AddTool(VertLine, QStringLiteral("tbLineaVertical"), QStringLiteral("|"), QStringLiteral("Insertar Linea Vertical"),
            lines.transformed(QTransform().rotate(90)));
    AddTool(Box, QStringLiteral("tbCuadro"), QStringLiteral("□"), QStringLiteral("Insertar Cuadro"),
            ThemePicture(QStringLiteral("mimetypes/x-office-drawing"), 16));
    toolBar_->addSeparator();
    // Adds a command that acts once when triggered. Unlike the buttons made by AddTool it is not
    // checkable and does not enter tools_, so ResetTools and ToolActive do not see it. The action
    // to run is moved into the connection and lives as long as that does.
    const auto command = [this](const QString& name, const QString& text, const QString& hint, const char* picture,
                                std::function<void()> run) {
        QAction* a = toolBar_->addAction(text);
        a->setObjectName(name);
        a->setToolTip(hint);
        a->setIcon(ThemePicture(QString::fromLatin1(picture), 16));
        connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
        return a;
    };
    command(QStringLiteral("tbBorrar"), QStringLiteral("X"), QStringLiteral("Borrar Seleccion"), "actions/edit-delete",
            [this] { DeleteSelection(); });
    command(QStringLiteral("tbDesceleccionar"), QStringLiteral("D"), QStringLiteral("Desceleccionar Todo"),
            "actions/edit-clear", [this] {
                ResetTools();
                ClearSelection();
            });
    toolBar_->addSeparator();
    command(QStringLiteral("tbAlejar"), QStringLiteral("-"), QStringLiteral("Alejar Vista"), "actions/list-remove",
            [this] { ZoomOut(); });
    command(QStringLiteral("tbAcercar"), QStringLiteral("+"), QStringLiteral("Acercar Vista"), "actions/list-add",
            [this] { ZoomIn(); });
    toolBar_->addSeparator();
    command(QStringLiteral("btSalvar"), QStringLiteral("S"), QStringLiteral("Salvar Configuracion"),
            "actions/document-save", [this] { SaveLayout(); });
    command(QStringLiteral("tbVPrevia"), QStringLiteral("V"), QStringLiteral("Vista Previa"),
            "actions/document-print-preview", [this] { PreviewLayout(); });
    command(QStringLiteral("btPrueba"), QStringLiteral("P"), QStringLiteral("Imprimir un Formulario de Este Tipo"),
            "actions/document-print", [this] { TestPrint(); });
    command(QStringLiteral("tbCargar"), QStringLiteral("R"), QStringLiteral("Cargar Formulario"),
            "actions/view-refresh", [this] { ReloadLayout(); });
    command(QStringLiteral("btnImportar"), QStringLiteral("I"), QStringLiteral("Importar Formato de Otro Formulario"),
            "actions/document-open", [this] { ImportLayout(); });
    command(QStringLiteral("tbSalir"), QStringLiteral("Salir"), QStringLiteral("Salir"), "actions/system-log-out",
            [this] { close(); });
    // Runs after the last action has been added, because the toolbar creates a button for each
    // action as it is added; a command added below this line would keep the default size.
    for (QToolButton* b : toolBar_->findChildren<QToolButton*>()) b->setFixedSize(25, 24);

    // The starting state: the cursor tool, the variables' list open, and an empty page of no
    // columns and no lines until a voucher is bound.
    tools_[Cursor]->setChecked(true);
    ShowList(listaEtiquetas_, panelVariables_);
    canvas_->SetPage(Grid(), 0, 0);
}

// The connection uses triggered, which setChecked does not emit, so ResetTools and ChooseTool can
// change the check marks without calling ChooseTool again. A click on a button already checked
// unchecks it first; ChooseTool then checks it again.
QAction* TfrmEditorComprobante::AddTool(TTool tool, const QString& name, const QString& text, const QString& hint,
                                        const QPixmap& picture) {
    QAction* a = toolBar_->addAction(text);
    a->setObjectName(name);
    a->setToolTip(hint);
    a->setIcon(picture);
    a->setCheckable(true);
    tools_[tool] = a;
    connect(a, &QAction::triggered, this, [this, tool] { ChooseTool(tool); });
    return a;
}

// The list starts hidden and has a stretch of 1, so whichever list ShowList makes visible takes
// the height left under the panels.
QListWidget* TfrmEditorComprobante::NewList(const QString& name) {
    auto* list = new QListWidget(pnlObjectInspector_->parentWidget());
    list->setObjectName(name);
    list->setCursor(Qt::PointingHandCursor);
    list->hide();
    propertiesLayout_->addWidget(list, 1);
    return list;
}

void TfrmEditorComprobante::AddEntry(QListWidget* list, const QString& text, bool checked) {
    // made whole before it joins the list: each change of an entry in a list is told to
    // its view (120 entries: 0.89 to 0.46 M instructions)
    auto* entry = new QListWidgetItem(text);
    entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    entry->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    // listGuard_ is a flag and not a count: it is down after this call even if the caller had
    // raised it. Code that needs the guard for longer has to raise it again.
    listGuard_ = true;
    list->addItem(entry);
    listGuard_ = false;
}

// For ticks changed by the program. Setting a check state emits itemChanged at once, and without
// the guard the handler would take it for the user's own click. A row that does not exist is
// ignored.
void TfrmEditorComprobante::SetChecked(QListWidget* list, int row, bool checked) {
    if (QListWidgetItem* entry = list->item(row)) {
        listGuard_ = true;
        entry->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        listGuard_ = false;
    }
}

// Opens one list and closes the others, and highlights the panel given with it. The bands' lists
// are collected on each call, because their number changes with the voucher.
void TfrmEditorComprobante::ShowList(QListWidget* list, TDesignerHeader* header) {
    std::vector<std::pair<QListWidget*, TDesignerHeader*>> all = {{listaEtiquetas_, panelVariables_},
                                                                  {listaVarios_, panelVarios_}};
    for (const TBandUi& b : bandUi_) all.emplace_back(b.list, b.panel);
    for (auto [l, h] : all) {
        l->setVisible(l == list);
        h->SetHighlighted(h == header);
    }
}

// Takes the mark off the lists, sparing the one in keep so that a row the user has just clicked
// stays marked. The current row and the selected rows are separate states of a QListWidget, so
// both are cleared.
void TfrmEditorComprobante::ClearCurrentEntries(QListWidget* keep) {
    std::vector<QListWidget*> all = {listaEtiquetas_, listaVarios_};
    for (const TBandUi& b : bandUi_) all.push_back(b.list);
    for (QListWidget* l : all)
        if (l != keep) {
            l->setCurrentRow(-1);
            l->clearSelection();
        }
}

// The choice is made at the first showing, when a voucher bound before it has already filled the
// lists. A voucher without variables hides their panel and opens the free items instead. Later
// showings leave the open list as the user left it.
void TfrmEditorComprobante::showEvent(QShowEvent* event) {
    TfrmBase::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    if (listaEtiquetas_->count() == 0) {
        panelVariables_->hide();
        ShowList(listaVarios_, panelVarios_);
    }
}

// ================================================================ binding

void TfrmEditorComprobante::SetComprobante(std::unique_ptr<TComprobante> Voucher) {
    // This form takes ownership and keeps the voucher alive for the window; the pointer form it
    // calls only borrows.
    ownedVoucher_ = std::move(Voucher);
    SetComprobante(ownedVoucher_.get());
}

// OnLoaded is set before LoadDesign is called, since a successful load builds nothing here and
// relies on that callback to do it. A voucher that is already loaded is shown as it stands,
// without a second read. Binding null just leaves the window without a voucher.
void TfrmEditorComprobante::SetComprobante(TComprobante* Voucher) {
    voucher_ = Voucher;
    if (!voucher_) return;
    names_ = std::make_unique<TDesignerNames>(*voucher_);
    voucher_->OnLoaded = [this](TComprobante&) { ComprobanteLoaded(); };
    // a layout that could not be read (the data layer said why) still shows what the
    // voucher holds, so the window never stands empty over a voucher that has items
    if (voucher_->Loaded || !voucher_->LoadDesign()) ComprobanteLoaded();
}

// BuildControls adds to what is there, so whoever loads a second time must call DiscardControls
// first, as ReloadLayout does. The last call puts the document's properties in the inspector,
// since nothing is selected now.
void TfrmEditorComprobante::ComprobanteLoaded() {
    BuildControls();
    ClearSelection();
    EditPropertyRow(0);
}

// Makes the control without a place or a list entry. Its rectangle comes later from PlaceControl,
// or from SyncBand for a column, so a new control is not ready to show until one of them has run.
std::unique_ptr<TEditorComprobanteEtiqueta> TfrmEditorComprobante::NewText(const QString& name, TComprobanteItem& item,
                                                                           const QString& text) {
    auto c = std::make_unique<TEditorComprobanteEtiqueta>(canvas_);
    c->Name = name;
    c->SetItem(&item);
    c->SetText(text);
    c->SetAling(Whole(item, "A"));
    c->SetFont(item.Font());
    c->SetVisible(item.Visible);
    return c;
}

// Like NewText, leaves the geometry to a later step. The direction comes from the kind of the item
// and is not read from a property.
std::unique_ptr<TEditorComprobanteLinea> TfrmEditorComprobante::NewLine(const QString& name, TComprobanteItem& item) {
    auto c = std::make_unique<TEditorComprobanteLinea>(canvas_);
    c->Name = name;
    c->SetItem(&item);
    c->SetSentido(Sentido(item.Kind()));
    c->SetDoble(item.GetProperty(QStringLiteral("D")).AsBoolean());
    c->SetVisible(item.Visible);
    return c;
}

// The control and its entry are added together at the end, which keeps the rule that row n of
// listaVarios_ stands for freeItems_[n]. The check and click handlers, ControlPress and
// DeleteSelection all rely on it.
void TfrmEditorComprobante::AddFreeControl(std::unique_ptr<TEditorComprobanteControl> control, const QString& entry,
                                           bool checked) {
    freeItems_.push_back(std::move(control));
    AddEntry(listaVarios_, entry, checked);
}

// Walks the items in the voucher's order. A band has to come before its columns, because AddColumn
// looks for it among the bands added so far. Kinds the switch does not name get no control. Places
// and stacking are settled once at the end, for all controls together.
void TfrmEditorComprobante::BuildControls() {
    if (!voucher_) return;
    using N = TDesignerNames;
    for (int i = 0; i < voucher_->ItemCount(); ++i) {
        TComprobanteItem& item = *voucher_->GetItem(i);
        switch (item.Kind()) {
            case tiVariable:
            case tiVariableMemo: {
                // Runs before NewText reads the item, so the control takes its alignment and font
                // as this call leaves them.
                TDesignerPlacement::ApplyStoredDefaults(item);
                const QString prefix =
                    item.Kind() == tiVariable ? QStringLiteral("Variable_") : QStringLiteral("VarMemo_");
                variables_.push_back(NewText(names_->NewControlName(prefix, N::Variables), item, item.Caption));
                AddEntry(listaEtiquetas_, item.Caption, item.Visible);
                break;
            }
            case tiDetail: AddBand(item); break;
            case tiDetailColumn: AddColumn(item); break;
            case tiText: {
                TDesignerPlacement::ApplyStoredDefaults(item);
                auto c = NewText(names_->NewControlName(QStringLiteral("Texto_"), N::Variables), item, ShownText(item));
                // The text is copied before the control is moved away. Written inside the call,
                // c->Text() could be evaluated after the move, when c is already empty.
                const QString entry = c->Text();
                AddFreeControl(std::move(c), entry, item.Visible);
                break;
            }
            case tiTextMemo: {
                auto c = NewText(names_->NewControlName(QStringLiteral("Texto_Extendido_"), N::TextMemos), item,
                                 ShownText(item));
                const QString entry = c->Name;
                AddFreeControl(std::move(c), entry, item.Visible);
                break;
            }
            case tiBox:
            case tiVertLine:
            case tiHorizLine: {
                auto c = item.Kind() == tiBox
                             ? NewLine(names_->NewControlName(QStringLiteral("Cuadro_"), N::Boxes), item)
                             : NewLine(names_->NewControlName(QStringLiteral("Linea_"), N::Lines), item);
                const QString entry = c->Name;
                AddFreeControl(std::move(c), entry, item.Visible);
                break;
            }
        }
    }
    RelayoutControls();
    ArrangeZOrder();
}

// The position given here is the band's number in bands_ and bandUi_, in the frame's Tag, in the
// object names and in the handlers below. It stays valid because bands are not removed singly;
// DiscardControls drops them all.
void TfrmEditorComprobante::AddBand(TComprobanteItem& item) {
    const int position = bands_.Count();
    bands_.Add(item);
    TBandUi ui;
    ui.frame = NewLine(QString(), item);
    ui.frame->Tag = position;
    // NewLine has set the direction and the double line from the item; a band's frame overrides
    // both, being a double box in the band colours whatever the item holds.
    ui.frame->SetSentido(QStringLiteral("Cuadro"));
    ui.frame->SetDoble(true);
    ui.frame->SetEspecial(true);
    auto* properties = pnlObjectInspector_->parentWidget();
    ui.panel = new TDesignerHeader(item.Caption, properties);
    ui.panel->setObjectName(QStringLiteral("PanelDetalle_") + QString::number(position));
    // Inserted just above the panel of the free items, so the panels read variables, then the
    // bands in their order, then the free items.
    propertiesLayout_->insertWidget(propertiesLayout_->indexOf(panelVarios_), ui.panel);
    ui.list = new QListWidget(properties);
    ui.list->setObjectName(QStringLiteral("ListaDetalle_") + QString::number(position));
    ui.list->setCursor(Qt::PointingHandCursor);
    ui.list->hide();
    propertiesLayout_->addWidget(ui.list, 1);
    // The handlers capture plain copies of the two pointers, because ui is a local and is moved
    // into bandUi_ below.
    TDesignerHeader* panel = ui.panel;
    QListWidget* list = ui.list;
    panel->OnClick = [this, list, panel] { ShowList(list, panel); };
    connect(list, &QListWidget::itemChanged, this, [this, position](QListWidgetItem* e) { BandChecked(position, e); });
    connect(list, &QListWidget::itemClicked, this, [this, position](QListWidgetItem* e) { BandClicked(position, e); });
    bandUi_.push_back(std::move(ui));
    // The band's own entry is row 0 of its list. Its columns follow, so column k is row k + 1: the
    // third column has position 2 and row 3.
    AddEntry(list, item.Caption, item.Visible);
}

// A column whose PARENT names no band added so far is left out. The loop turns the band found into
// its number and needs no bound, as the band comes from bands_. Model, control and list entry are
// then each added once, so that position k means the same column in all three.
void TfrmEditorComprobante::AddColumn(TComprobanteItem& item) {
    TComprobanteDetalle* band = bands_.FindByKey(item.GetProperty(QStringLiteral("PARENT")).AsString());
    if (!band) return;
    int position = 0;
    while (bands_.Get(position) != band) ++position;
    band->AddColumn(item);
    auto c = NewText(names_->NewControlName(QStringLiteral("Columna_"), TDesignerNames::Columns), item, item.Caption);
    c->SetSeparador(Whole(item, "S"));
    c->SetIndice(Whole(item, "I"));
    TBandUi& ui = bandUi_[size_t(position)];
    ui.columns.push_back(std::move(c));
    AddEntry(ui.list, item.Caption, item.Visible);
}

// The selection goes first because it holds pointers to the controls. Panels and lists of the
// bands are deleted outright, which also takes them out of the layout and ends their connections.
// The voucher's items are not touched. The waiting variable and any drag are dropped too, since
// their indices and controls are gone.
void TfrmEditorComprobante::DiscardControls() {
    selection_.Clear();
    listGuard_ = true;
    listaEtiquetas_->clear();
    listaVarios_->clear();
    listGuard_ = false;
    variables_.clear();
    freeItems_.clear();
    for (TBandUi& b : bandUi_) {
        b.columns.clear();
        b.frame.reset();
        delete b.panel;
        delete b.list;
    }
    bandUi_.clear();
    bands_.Clear();
    pending_ = -1;
    dragging_ = bandDragging_ = false;
    EndRubberBand();
}

// ================================================================ places

void TfrmEditorComprobante::PlaceControl(TEditorComprobanteControl& c) {
    const TDesignerGrid g = Grid();
    c.SetNormalColWidth(g.ColWidth());
    c.SetNormalRowHeight(g.RowHeight());
    if (c.Item()) c.SetGeometry(ControlRect(*c.Item(), g));
}

// Copies the band's state to its controls but computes no places: after a change, PlaceFrame,
// MoveFrame or LayoutColumns must have run before it. A number without a band is ignored.
void TfrmEditorComprobante::SyncBand(int position) {
    TComprobanteDetalle* band = bands_.Get(position);
    if (!band) return;
    TBandUi& ui = bandUi_[size_t(position)];
    const TDesignerGrid g = Grid();
    ui.frame->SetNormalColWidth(g.ColWidth());
    ui.frame->SetNormalRowHeight(g.RowHeight());
    ui.frame->SetGeometry(band->Frame());
    ui.frame->SetVisible(band->Visible());
    // Column k of the band and column control k are the same column. The double bound keeps to the
    // shorter of the two sequences.
    for (size_t k = 0; k < ui.columns.size() && k < band->Columns().size(); ++k) {
        TEditorComprobanteEtiqueta& c = *ui.columns[k];
        const TComprobanteItem& item = *band->Columns()[k].item;
        c.SetNormalColWidth(g.ColWidth());
        c.SetNormalRowHeight(g.RowHeight());
        c.SetGeometry(band->Columns()[k].rect);
        // A column shows only if both it and its band are visible, so hiding the band hides its
        // columns here without a change to their own flag.
        c.SetVisible(item.Visible && band->Visible());
        c.SetIndice(Whole(item, "I"));
        c.SetSeparador(Whole(item, "S"));
        c.SetFont(item.Font());
        c.SetAling(Whole(item, "A"));
    }
}

// Places everything again after a change of zoom, grid or page size. The page comes first, and
// within a band the frame is placed before its columns and SyncBand runs last, because it copies
// the places those two have worked out.
void TfrmEditorComprobante::RelayoutControls() {
    if (!voucher_) return;
    const TDesignerGrid g = Grid();
    canvas_->SetPage(g, voucher_->Columns(), voucher_->Lines());
    for (auto& c : variables_) PlaceControl(*c);
    for (auto& c : freeItems_) PlaceControl(*c);
    for (int b = 0; b < bands_.Count(); ++b) {
        bands_.Get(b)->PlaceFrame(g);
        bands_.Get(b)->LayoutColumns(g);
        SyncBand(b);
    }
}

// Brings a control up to date after its item was edited. Text and font come before the place. A
// control that belongs to a band is placed through the band, since its rectangle depends on the
// frame and on the other columns.
void TfrmEditorComprobante::RefreshControl(TEditorComprobanteControl& c) {
    TComprobanteItem* item = c.Item();
    if (!item) return;
    if (auto* text = dynamic_cast<TEditorComprobanteEtiqueta*>(&c)) {
        text->SetText(ShownText(*item));
        text->SetFont(item->Font());
        text->SetAling(Whole(*item, "A"));
    } else if (auto* line = dynamic_cast<TEditorComprobanteLinea*>(&c); line && item->Kind() != tiDetail) {
        // Band frames are kept out by the condition above: they stay double, as AddBand made them,
        // even though their item is read by the same inspector.
        line->SetDoble(item->GetProperty(QStringLiteral("D")).AsBoolean());
    }
    const int frameBand = BandOfFrame(&c);
    const int columnBand = BandOfColumn(&c);
    const int band = frameBand >= 0 ? frameBand : columnBand;
    if (band >= 0) {
        // The frame is placed again only when the frame itself was edited. An edited column just
        // has the columns laid out anew inside the frame as it stands.
        if (frameBand >= 0) bands_.Get(band)->PlaceFrame(Grid());
        bands_.Get(band)->LayoutColumns(Grid());
        SyncBand(band);
    } else {
        PlaceControl(c);
    }
}

// Finds the control by the item's address; a band's item leads to its frame. The result is null
// when the item has no control, and the caller has to test for it.
TEditorComprobanteControl* TfrmEditorComprobante::ControlOf(const TComprobanteItem* item) const {
    for (const auto& c : variables_)
        if (c->Item() == item) return c.get();
    for (const auto& c : freeItems_)
        if (c->Item() == item) return c.get();
    for (const TBandUi& b : bandUi_) {
        if (b.frame->Item() == item) return b.frame.get();
        for (const auto& c : b.columns)
            if (c->Item() == item) return c.get();
    }
    return nullptr;
}

int TfrmEditorComprobante::BandOfFrame(const TEditorComprobanteControl* c) const {
    for (size_t b = 0; b < bandUi_.size(); ++b)
        if (bandUi_[b].frame.get() == c) return int(b);
    return -1;
}

// position is written only when the column is found, so callers set it to -1 beforehand. The value
// is the column's place in the band, one less than its row in the list.
int TfrmEditorComprobante::BandOfColumn(const TEditorComprobanteControl* c, int* position) const {
    for (size_t b = 0; b < bandUi_.size(); ++b)
        for (size_t k = 0; k < bandUi_[b].columns.size(); ++k)
            if (bandUi_[b].columns[k].get() == c) {
                if (position) *position = int(k);
                return int(b);
            }
    return -1;
}

// The index found is also the variable's row in listaEtiquetas_; -1 means that the control is not
// a variable.
int TfrmEditorComprobante::VariableIndex(const TEditorComprobanteControl* c) const {
    for (size_t k = 0; k < variables_.size(); ++k)
        if (variables_[k].get() == c) return int(k);
    return -1;
}

int TfrmEditorComprobante::FreeIndex(const TEditorComprobanteControl* c) const {
    for (size_t k = 0; k < freeItems_.size(); ++k)
        if (freeItems_[k].get() == c) return int(k);
    return -1;
}

void TfrmEditorComprobante::ArrangeZOrder() {
    // handles: 0 the page, then each control by its place in the canvas's order
    const std::vector<TEditorComprobanteControl*> current = canvas_->Order();
    std::vector<int> order = {0};
    for (size_t k = 0; k < current.size(); ++k) order.push_back(int(k) + 1);
    // Translates a control into its handle. With three controls on the canvas the starting order
    // is 0, 1, 2, 3 and the control at current[1] has handle 2. The numbers refer to the copy in
    // current, so they hold only during this call.
    const auto handle = [&](const TEditorComprobanteControl* c) {
        for (size_t k = 0; k < current.size(); ++k)
            if (current[k] == c) return int(k) + 1;
        return -1;
    };
    TDesignerStacking::TRoles roles;
    roles.page = 0;
    for (const TBandUi& b : bandUi_) {
        TDesignerStacking::TBand band{handle(b.frame.get()), {}};
        for (const auto& c : b.columns) band.columns.push_back(handle(c.get()));
        roles.bands.push_back(std::move(band));
    }
    for (const auto& c : freeItems_) roles.freeItems.push_back({handle(c.get()), c->Item()->Kind() == tiBox});
    for (const auto& c : variables_) roles.variables.push_back(handle(c.get()));
    TDesignerStacking stacking(order);
    stacking.Arrange(roles);
    // Turns the handles back into controls: handle 2 gives current[1]. The page, handle 0, is left
    // out because the canvas's order holds controls alone.
    std::vector<TEditorComprobanteControl*> arranged;
    for (int h : stacking.Order())
        if (h > 0) arranged.push_back(current[size_t(h - 1)]);
    canvas_->SetOrder(std::move(arranged));
}

// ================================================================ tools and selection

void TfrmEditorComprobante::SetPrompt(const QString& text) { panelControl_->setText(text); }
QString TfrmEditorComprobante::Prompt() const { return panelControl_->text(); }

// The buttons are kept exclusive by hand, here and in ChooseTool. pending_ and the prompt are left
// alone, so a variable waiting for its click goes on waiting.
void TfrmEditorComprobante::ResetTools() {
    for (QAction* a : tools_) a->setChecked(false);
    tools_[Cursor]->setChecked(true);
}

// Choosing the cursor keeps the selection; an inserting tool clears it, as the next click is to
// place something new. The prompts are indexed by TTool and must follow its order. Their first
// entry is not reached, since the cursor returns earlier.
void TfrmEditorComprobante::ChooseTool(TTool tool) {
    if (tool == Cursor) {
        SetPrompt(QStringLiteral("Seleccionar Items"));
        ResetTools();
        return;
    }
    ClearSelection();
    EditPropertyRow(0);
    for (QAction* a : tools_) a->setChecked(false);
    tools_[tool]->setChecked(true);
    static const char* const prompts[] = {"",
                                          "Insertar Etiqueta",
                                          "Insertar Etiqueta extendida",
                                          "Insertar Linea Horizontal",
                                          "Insertar Linea Vertical",
                                          "Insertar Cuadro"};
    SetPrompt(QString::fromUtf8(prompts[tool]));
}

void TfrmEditorComprobante::ClearSelection() { selection_.Clear(); }

void TfrmEditorComprobante::Select(TEditorComprobanteControl* c) {
    if (c) selection_.Add(c);
}

// A waiting variable counts as an active tool although the cursor button is the one checked then.
// The loop needs the inserting tools to lie side by side in TTool, from Text to Box.
bool TfrmEditorComprobante::ToolActive() const {
    if (pending_ >= 0) return true;
    for (int t = Text; t <= Box; ++t)
        if (tools_[t]->isChecked()) return true;
    return false;
}

// ================================================================ the canvas

void TfrmEditorComprobante::CanvasMouseDown(TEditorComprobanteControl* c, Qt::MouseButton button,
                                            Qt::KeyboardModifiers modifiers, QPoint point) {
    if (button != Qt::LeftButton || !voucher_) return;
    // A null control means the page, and the point is then in page pixels; otherwise it is
    // relative to the control. On the page nothing is inserted yet, as that happens on release. A
    // rubber band starts only with the cursor chosen and no variable waiting.
    if (!c) {
        pressPoint_ = point;
        if (tools_[Cursor]->isChecked() && pending_ < 0) {
            rubberActive_ = true;
            rubberPress_ = rubberCorner_ = point;
        }
        return;
    }
    // Frames are sorted out first because they drag their whole band, and ControlPress knows no
    // list row for them.
    if (BandOfFrame(c) >= 0) {
        FramePress(c, point);
        return;
    }
    ControlPress(c, modifiers, point);
}

void TfrmEditorComprobante::CanvasMouseMove(TEditorComprobanteControl* c, Qt::MouseButtons buttons,
                                            Qt::KeyboardModifiers, QPoint point) {
    if (!c) {
        if (!rubberActive_) return;
        // The rectangle is normalized so that dragging up or to the left also works. A move
        // without the left button means that the release was not seen here, and the rubber band is
        // ended.
        if (buttons & Qt::LeftButton) {
            rubberCorner_ = point;
            canvas_->SetRubberBand(QRect(rubberPress_, rubberCorner_).normalized());
        } else {
            EndRubberBand();
        }
        return;
    }
    if (bandDragging_ && (buttons & Qt::LeftButton)) {
        const int b = BandOfFrame(c);
        if (b < 0) return;
        // The point is relative to the frame, which moves along, so the new corner is the present
        // one plus the distance from the press point. Pressed at x = 5 with the frame at 100, a
        // pointer now at 12 asks for 100 + 12 - 5 = 107.
        bands_.Get(b)->MoveFrame(c->Geometry().topLeft() + point - pressPoint_, Grid());
        SyncBand(b);
        return;
    }
    if (!dragging_ || !(buttons & Qt::LeftButton)) return;
    QPoint offset = point - pressPoint_;
    if (BandOfColumn(c) >= 0) offset.setY(0);  // columns move sideways only
    if (offset.isNull()) return;
    // Only the controls move during the drag; the items keep their old place until DropSelection
    // writes the new one. Since the pressed control moves too, the next offset counts from its new
    // place, and the offsets must not be added up.
    for (TEditorComprobanteControl* s : selection_.Items()) s->Move(s->Geometry().topLeft() + offset);
}

void TfrmEditorComprobante::CanvasMouseUp(TEditorComprobanteControl* c, Qt::MouseButton button, Qt::KeyboardModifiers,
                                          QPoint point) {
    if (button != Qt::LeftButton || !voucher_) return;
    if (!c) {
        PageClick(point);
        return;
    }
    // The flag is lowered before anything else, so the drag ends even if the control is no frame.
    // DropFrame settles the band's place, and SyncBand then shows it.
    if (bandDragging_) {
        bandDragging_ = false;
        const int b = BandOfFrame(c);
        if (b >= 0) {
            bands_.Get(b)->DropFrame(Grid());
            SyncBand(b);
        }
        EditPropertyRow(0);
        return;
    }
    // A press made with a tool active has already inserted its item and started no drag; its
    // release ends here and moves nothing.
    if (!dragging_) return;
    dragging_ = false;
    DropSelection(c);
    EditPropertyRow(0);
}

void TfrmEditorComprobante::EndRubberBand() {
    rubberActive_ = false;
    if (canvas_) canvas_->SetRubberBand(QRect());
}

// Acts on a click at a point of the page. A waiting variable comes before the tools. With neither,
// the click ends a rubber band or just clears the selection. PlaceVariable and Insert put the
// cursor tool back, so each choice of a tool places one item.
void TfrmEditorComprobante::PageClick(QPoint pagePoint) {
    const QPoint cell = Grid().ClickedCell(pagePoint);
    if (pending_ >= 0) {
        PlaceVariable(cell);
    } else if (tools_[HorizLine]->isChecked()) {
        Insert(TDesignerTool::HorizLine, cell);
    } else if (tools_[VertLine]->isChecked()) {
        Insert(TDesignerTool::VertLine, cell);
    } else if (tools_[Box]->isChecked()) {
        Insert(TDesignerTool::Box, cell);
    } else if (tools_[Text]->isChecked()) {
        Insert(TDesignerTool::Text, cell);
    } else if (tools_[TextMemo]->isChecked()) {
        Insert(TDesignerTool::TextMemo, cell);
    } else {
        // Uses the corner of the last mouse move, not the point of release, so what gets selected
        // matches the rectangle last drawn. It is settled before the old selection is cleared.
        const bool selects = rubberActive_ && TRubberBand::Selects(rubberCorner_);
        ClearSelection();
        if (selects) {
            const TRubberBand band(rubberPress_, rubberCorner_);
            for (TEditorComprobanteControl* control : canvas_->Order()) {
                // Hidden controls are passed over, and so are columns, which are reached through a
                // click or their list. A band's frame can be taken like a free item.
                if (!control->Visible() || BandOfColumn(control) >= 0) continue;
                if (control->Item() && !control->Item()->Visible) continue;
                if (band.Takes(control->Geometry())) selection_.Add(control);
            }
        }
        EndRubberBand();
        EditPropertyRow(0);
    }
}

void TfrmEditorComprobante::Insert(TDesignerTool tool, QPoint cell) {
    TComprobanteItem* item = TDesignerInsertion::Insert(*voucher_, *names_, tool, cell);
    // When no item was made, nothing changes and the tool stays chosen, so the user can click
    // again.
    if (!item) return;
    std::unique_ptr<TEditorComprobanteControl> control;
    if (item->Kind() == tiText || item->Kind() == tiTextMemo)
        control = NewText(item->Key(), *item, ShownText(*item));
    else
        control = NewLine(item->Key(), *item);
    // The plain pointer is taken before the control moves into freeItems_, as control is empty
    // after that. The new entry is the last row, which is why count() - 1 marks it as current.
    TEditorComprobanteControl* c = control.get();
    PlaceControl(*c);
    AddFreeControl(std::move(control), item->Key(), true);
    listaVarios_->setCurrentRow(listaVarios_->count() - 1);
    ClearSelection();
    selection_.Add(c);
    EditPropertyRow(0);
    ResetTools();
    ArrangeZOrder();
}

// pending_ is cleared first, so the wait is over even if the index turns out to be outside the
// variables. The cell goes into the item, and the control is then placed from the item like any
// other.
void TfrmEditorComprobante::PlaceVariable(QPoint cell) {
    const int index = pending_;
    pending_ = -1;
    if (index < 0 || index >= int(variables_.size())) return;
    TEditorComprobanteEtiqueta& c = *variables_[size_t(index)];
    TComprobanteItem& item = *c.Item();
    TDesignerPlacement::PlaceVariable(item, cell);
    item.Visible = true;
    c.SetFont(item.Font());
    PlaceControl(c);
    c.SetVisible(true);
    if (QListWidgetItem* entry = listaEtiquetas_->item(index)) {
        listGuard_ = true;
        // VariableChecked had disabled the entry while the variable waited. Changing flags and
        // changing the tick each emit itemChanged, hence the guard around both.
        entry->setFlags(entry->flags() | Qt::ItemIsEnabled);
        entry->setCheckState(Qt::Checked);
        listGuard_ = false;
    }
    ClearSelection();
    selection_.Add(&c);
    EditPropertyRow(0);
    ResetTools();
    ArrangeZOrder();
}

// With a tool active, a press on a control counts as a click on the page at that spot. The point
// is relative to the control, so a press at (3, 2) on a control at (100, 50) becomes (103, 52).
void TfrmEditorComprobante::ControlPress(TEditorComprobanteControl* c, Qt::KeyboardModifiers modifiers, QPoint point) {
    if (ToolActive()) {
        PageClick(c->Geometry().topLeft() + point);
        return;
    }
    ResetTools();
    ClearCurrentEntries();
    const bool ctrl = modifiers & Qt::ControlModifier;
    // The lists follow only when the control was not selected before; pressing one of several
    // selected controls to drag them leaves the open list as it is. A column's row is its position
    // plus 1, after the band's own entry.
    if (!selection_.Contains(c)) {
        int position = -1;
        if (const int band = BandOfColumn(c, &position); band >= 0) {
            bandUi_[size_t(band)].list->setCurrentRow(position + 1);
            ShowList(bandUi_[size_t(band)].list, bandUi_[size_t(band)].panel);
        } else if (const int v = VariableIndex(c); v >= 0) {
            listaEtiquetas_->setCurrentRow(v);
            ShowList(listaEtiquetas_, panelVariables_);
        } else if (const int f = FreeIndex(c); f >= 0) {
            listaVarios_->setCurrentRow(f);
            ShowList(listaVarios_, panelVarios_);
        }
    }
    // Press settles the new selection and tells whether a drag may start. If not, no press point
    // is kept, and the moves and the release that follow do nothing.
    if (!selection_.Press(c, ctrl)) {
        EditPropertyRow(0);
        return;
    }
    pressPoint_ = point;
    dragging_ = true;
}

// The two line tools work through a frame, so lines can be drawn inside a band. With another tool
// chosen, the press selects the frame and puts the cursor back instead of inserting.
void TfrmEditorComprobante::FramePress(TEditorComprobanteControl* frame, QPoint point) {
    if (tools_[HorizLine]->isChecked() || tools_[VertLine]->isChecked()) {
        PageClick(frame->Geometry().topLeft() + point);
        return;
    }
    const int b = BandOfFrame(frame);
    dragging_ = false;
    ClearSelection();
    selection_.Add(frame);
    EditPropertyRow(0);
    ResetTools();
    ClearCurrentEntries();
    bandUi_[size_t(b)].list->setCurrentRow(0);
    ShowList(bandUi_[size_t(b)].list, bandUi_[size_t(b)].panel);
    pressPoint_ = point;
    bandDragging_ = true;
}

// Writes the end of a drag into the items or bands. The pressed control decides the way: a pressed
// column reorders its band, anything else snaps the whole selection to the grid. The selection is
// copied first and the loops work on the copy.
void TfrmEditorComprobante::DropSelection(TEditorComprobanteControl* pressed) {
    const TDesignerGrid g = Grid();
    const std::vector<TEditorComprobanteControl*> chosen = selection_.Items();
    int columnPosition = -1;
    if (const int band = BandOfColumn(pressed, &columnPosition); band >= 0) {
        // a column dragged sideways: the first selected one settles the band's order
        if (chosen.empty()) return;
        TEditorComprobanteControl* first = chosen.front();
        int position = -1;
        if (const int frameBand = BandOfFrame(first); frameBand >= 0) {
            bands_.Get(frameBand)->DropFrame(g);
            SyncBand(frameBand);
        } else if (const int columnBand = BandOfColumn(first, &position); columnBand >= 0) {
            bands_.Get(columnBand)->DropColumn(position, first->Geometry().left(), g);
            SyncBand(columnBand);
        }
        // Syncing the bands puts further columns that were dragged along back where their band
        // holds them, since only the first selected one was dropped.
        for (int b = 0; b < bands_.Count(); ++b) SyncBand(b);
        return;
    }
    std::vector<int> touched;
    for (TEditorComprobanteControl* c : chosen) {
        // Snapped on the control's present corner, which includes the drag. For a free item or a
        // variable the snapped point is stored in the item, and PlaceControl then derives the
        // final rectangle from that.
        const QPoint snapped(g.SnapX(c->Geometry().left()), g.SnapY(c->Geometry().top()));
        c->Move(snapped);
        if (const int b = BandOfFrame(c); b >= 0) {
            bands_.Get(b)->MoveFrame(snapped, g);
            bands_.Get(b)->DropFrame(g);
            touched.push_back(b);
        } else if (const int b2 = BandOfColumn(c); b2 >= 0) {
            touched.push_back(b2);  // a column keeps its band's place
        } else if (c->Item()) {
            MoveItemTo(*c->Item(), g, snapped);
            PlaceControl(*c);
        }
    }
    // Bands are laid out after the loop, once the frames have their new place, so that columns
    // selected with their frame end up inside it. A band noted twice is merely laid out twice with
    // the same result.
    for (int b : touched) {
        bands_.Get(b)->LayoutColumns(g);
        SyncBand(b);
    }
}

// Deleting means different things by kind: free items leave the voucher, while variables and
// columns are hidden and unticked and can be ticked again. A band's frame is merely deselected.
// The loop runs over a copy, because each control is removed from the selection on the way.
void TfrmEditorComprobante::DeleteSelection() {
    if (selection_.Count() == 0) {
        InfoMessage(kNothingSelected);
        return;
    }
    if (!ConfirmMessage(kConfirmDelete, true)) return;
    const std::vector<TEditorComprobanteControl*> chosen = selection_.Items();
    for (TEditorComprobanteControl* c : chosen) {
        selection_.Remove(c);
        int position = -1;
        if (const int f = FreeIndex(c); f >= 0) {
            // The order matters: the item's pointer and row id are read while the control still
            // exists, then control and list row go together so that the indices keep matching, and
            // the item is freed last. takeItem hands the entry to the caller, hence the delete.
            TComprobanteItem* item = c->Item();
            variantsDeleted_ << item->RowUuid;
            freeItems_.erase(freeItems_.begin() + f);
            listGuard_ = true;
            delete listaVarios_->takeItem(f);
            listGuard_ = false;
            voucher_->DeleteItem(item);
        } else if (const int v = VariableIndex(c); v >= 0) {
            c->SetVisible(false);
            c->Item()->Visible = false;
            SetChecked(listaEtiquetas_, v, false);
        } else if (const int b = BandOfColumn(c, &position); b >= 0) {
            bands_.Get(b)->SetColumnChecked(position, false);
            SetChecked(bandUi_[size_t(b)].list, position + 1, false);
            bands_.Get(b)->LayoutColumns(Grid());
            SyncBand(b);
        }
    }
    ClearSelection();
    EditPropertyRow(0);
    ResetTools();
}

// ================================================================ the lists

void TfrmEditorComprobante::NoteCheckByClick() {
    // a click on a check box also clicks its entry, in the same mouse release; a check
    // changed by the keyboard is followed by no click, so the mark only lasts that event
    checkedByClick_ = true;
    QTimer::singleShot(0, this, [this] { checkedByClick_ = false; });
}

// Ticking a variable does not show it yet: it waits in pending_ until a click on the page gives it
// a place. Unticking hides it at once. Changes made by the program stop at the guard.
void TfrmEditorComprobante::VariableChecked(QListWidgetItem* entry) {
    if (listGuard_) return;
    NoteCheckByClick();
    const int index = listaEtiquetas_->row(entry);
    const bool checked = entry->checkState() == Qt::Checked;
    if (pending_ >= 0) {
        // any check while a variable waits only cancels the wait
        listGuard_ = true;
        // The tick that cancelled the wait is undone, and the waiting entry is enabled and
        // unticked. If variable 2 waits and the user ticks 5, then 5 goes back to unticked, 2
        // becomes unticked and nothing waits.
        if (index != pending_) entry->setCheckState(checked ? Qt::Unchecked : Qt::Checked);
        if (QListWidgetItem* waiting = listaEtiquetas_->item(pending_)) {
            waiting->setFlags(waiting->flags() | Qt::ItemIsEnabled);
            waiting->setCheckState(Qt::Unchecked);
        }
        listGuard_ = false;
        pending_ = -1;
        return;
    }
    if (index < 0 || index >= int(variables_.size())) return;
    TEditorComprobanteEtiqueta& c = *variables_[size_t(index)];
    if (checked) {
        ClearSelection();
        ResetTools();
        SetPrompt(kWaitingPrompt);
        listGuard_ = true;
        // Disabled while it waits, so the entry cannot be unticked in the meantime; PlaceVariable
        // or a cancelled wait enables it again.
        entry->setFlags(entry->flags() & ~Qt::ItemIsEnabled);
        listGuard_ = false;
        pending_ = index;
    } else {
        // Removed from the selection before it is hidden, so no invisible control stays selected
        // to be moved or edited.
        selection_.Remove(&c);
        c.SetVisible(false);
        c.Item()->Visible = false;
    }
}

// The click that comes with a change of the tick is swallowed, as VariableChecked has dealt with
// it. Otherwise a ticked entry selects its control; one that still waits has no place yet and is
// left out.
void TfrmEditorComprobante::VariableClicked(QListWidgetItem* entry) {
    if (std::exchange(checkedByClick_, false)) return;
    ResetTools();
    ClearCurrentEntries(listaEtiquetas_);
    ClearSelection();
    const int index = listaEtiquetas_->row(entry);
    if (entry->checkState() == Qt::Checked && index >= 0 && index < int(variables_.size()) && pending_ != index)
        selection_.Add(variables_[size_t(index)].get());
    EditPropertyRow(0);
}

// Unlike a variable, a free item already has its place, so a tick shows and selects it straight
// away. Unticking clears the whole selection and not just this item.
void TfrmEditorComprobante::FreeChecked(QListWidgetItem* entry) {
    if (listGuard_) return;
    NoteCheckByClick();
    const int index = listaVarios_->row(entry);
    if (index < 0 || index >= int(freeItems_.size())) return;
    TEditorComprobanteControl& c = *freeItems_[size_t(index)];
    if (entry->checkState() == Qt::Checked) {
        ClearSelection();
        ResetTools();
        c.SetVisible(true);
        c.Item()->Visible = true;
        selection_.Add(&c);
    } else {
        selection_.Remove(&c);
        c.SetVisible(false);
        c.Item()->Visible = false;
        ClearSelection();
    }
    EditPropertyRow(0);
}

void TfrmEditorComprobante::FreeClicked(QListWidgetItem* entry) {
    if (std::exchange(checkedByClick_, false)) return;
    ResetTools();
    ClearCurrentEntries(listaVarios_);
    ClearSelection();
    const int index = listaVarios_->row(entry);
    // An unticked entry selects nothing, because its control is hidden; the inspector then shows
    // the document.
    if (entry->checkState() == Qt::Checked && index >= 0 && index < int(freeItems_.size()))
        selection_.Add(freeItems_[size_t(index)].get());
    EditPropertyRow(0);
}

// Row 0 is the band itself, the rows after it are its columns. In both cases the columns are laid
// out again and then synced, since a column shown or hidden changes what the band has to place.
void TfrmEditorComprobante::BandChecked(int b, QListWidgetItem* entry) {
    if (listGuard_) return;
    NoteCheckByClick();
    TComprobanteDetalle* band = bands_.Get(b);
    if (!band) return;
    TBandUi& ui = bandUi_[size_t(b)];
    const int row = ui.list->row(entry);
    const bool checked = entry->checkState() == Qt::Checked;
    if (row == 0) {
        band->SetVisible(checked);
        ClearSelection();
        ResetTools();
        band->LayoutColumns(Grid());
        SyncBand(b);
        if (checked) {
            selection_.Add(ui.frame.get());
            EditPropertyRow(0);
        }
        return;
    }
    // Takes off the band's own entry: row 3 is column position 2. A row beyond the columns is
    // ignored.
    const int position = row - 1;
    if (position >= int(ui.columns.size())) return;
    TEditorComprobanteEtiqueta* column = ui.columns[size_t(position)].get();
    if (checked) {
        ClearSelection();
        ResetTools();
        // The column is laid out and synced before it is selected, so it is visible and in place
        // by then. The inspector follows through the selection's OnChanged.
        band->SetColumnChecked(position, true);
        band->LayoutColumns(Grid());
        SyncBand(b);
        selection_.Add(column);
    } else {
        selection_.Remove(column);
        band->SetColumnChecked(position, false);
        band->LayoutColumns(Grid());
        SyncBand(b);
    }
}

void TfrmEditorComprobante::BandClicked(int b, QListWidgetItem* entry) {
    if (std::exchange(checkedByClick_, false)) return;
    TBandUi& ui = bandUi_[size_t(b)];
    ResetTools();
    ClearCurrentEntries(ui.list);
    ClearSelection();
    const int row = ui.list->row(entry);
    // The band's entry selects its frame whether or not it is ticked, which keeps a hidden band's
    // properties within reach. A column must be ticked.
    if (row == 0)
        selection_.Add(ui.frame.get());
    else if (row > 0 && row - 1 < int(ui.columns.size()) && entry->checkState() == Qt::Checked)
        selection_.Add(ui.columns[size_t(row - 1)].get());
    EditPropertyRow(0);
}

// ================================================================ the inspector's side

std::vector<TInspectorRow> TfrmEditorComprobante::InspectorRows() const {
    if (!voucher_) return {};
    // Follows the same choice as EditPropertyRow: the item when a single control is selected,
    // otherwise the document.
    if (TEditorComprobanteControl* one = selection_.Single(); one && one->Item())
        return TDesignerInspector::ItemRows(*one->Item());
    return TDesignerInspector::DocumentRows(*voucher_);
}

// Called on changes of the selection. It leaves the inspector alone if that already shows the
// right item or document, so the row being edited does not jump back to 0.
void TfrmEditorComprobante::InspectSelection() {
    if (!voucher_) return;
    TEditorComprobanteControl* one = selection_.Single();
    TComprobanteItem* item = one ? one->Item() : nullptr;
    const bool shown = item ? inspector_->Item() == item : inspector_->Voucher() == voucher_;
    if (!shown) EditPropertyRow(0);
}

// Remembers the row, so that ApplyProperties and ApplyMemo can return to it after a change. A
// column is shown together with its band. The signal is sent last, when the inspector already
// holds the new content.
void TfrmEditorComprobante::EditPropertyRow(int Row) {
    inspectorRow_ = Row;
    if (!voucher_) {
        inspector_->Clear();
    } else if (TEditorComprobanteControl* one = selection_.Single(); one && one->Item()) {
        TComprobanteItem* item = one->Item();
        inspector_->ShowItem(item, item->Kind() == tiDetailColumn ? bands_.FindByColumn(item) : nullptr);
    } else {
        inspector_->ShowDocument(voucher_);
    }
    inspector_->EditRow(Row);
    emit PropertiesChanged(Row);
}

void TfrmEditorComprobante::ItemEdited(TEditorComprobanteControl& c) {
    RefreshControl(c);
    if (const int f = FreeIndex(&c); f >= 0 && c.Item()->Kind() == tiText)
        if (QListWidgetItem* entry = listaVarios_->item(f)) entry->setText(ShownText(*c.Item()));
}

// The values are for whatever is selected now: the single item, or else the document. An empty
// refusal means accepted; any other is shown to the user and false is returned without refreshing
// the canvas.
bool TfrmEditorComprobante::ApplyProperties(const QStringList& Values) {
    if (!voucher_) return false;
    TEditorComprobanteControl* one = selection_.Single();
    if (!one || !one->Item()) {
        const QString refusal = TDesignerInspector::ApplyDocument(*voucher_, Values);
        if (!refusal.isEmpty()) {
            ErrorMessage(refusal);
            return false;
        }
        // A document property affects the whole page, so all controls are placed again, while an
        // item's edit refreshes just its own control.
        RelayoutControls();
        EditPropertyRow(inspectorRow_);
        return true;
    }
    TComprobanteItem& item = *one->Item();
    TComprobanteDetalle* band = item.Kind() == tiDetailColumn ? bands_.FindByColumn(&item) : nullptr;
    const QString refusal = TDesignerInspector::ApplyItem(item, Values, band);
    if (!refusal.isEmpty()) {
        ErrorMessage(refusal);
        return false;
    }
    ItemEdited(*one);
    EditPropertyRow(inspectorRow_);
    return true;
}

// Applies to a single selected extended text. For any other selection it returns false without a
// message, as no value was refused.
bool TfrmEditorComprobante::ApplyMemo(const QStringList& Lines) {
    TEditorComprobanteControl* one = selection_.Single();
    if (!one || !one->Item() || one->Item()->Kind() != tiTextMemo) return false;
    const QString refusal = TDesignerInspector::ApplyMemo(*one->Item(), Lines);
    if (!refusal.isEmpty()) {
        ErrorMessage(refusal);
        return false;
    }
    ItemEdited(*one);
    EditPropertyRow(inspectorRow_);
    return true;
}

// ================================================================ commands

void TfrmEditorComprobante::ZoomIn() {
    ResetTools();
    // The controls are placed again only if the zoom did change; a step that zoom_ refuses costs
    // no new layout.
    if (zoom_.ZoomIn()) RelayoutControls();
}

void TfrmEditorComprobante::ZoomOut() {
    ResetTools();
    if (zoom_.ZoomOut()) RelayoutControls();
}

// False stands for no voucher, a declined question or a failed save alike. The row ids of deleted
// free items are handed over because those items are no longer in the voucher.
bool TfrmEditorComprobante::SaveLayout() {
    if (!voucher_ || !ConfirmMessage(kConfirmSave, true)) return false;
    return voucher_->SaveDesign(receiptToSave_, variantsDeleted_);
}

// Controls and inspector let go of the items before ClearItems frees them. A successful load
// builds the new controls through OnLoaded, and a failed one is shown from here, so the two ways
// must not both build.
bool TfrmEditorComprobante::ReloadLayout() {
    if (!voucher_ || !ConfirmMessage(kConfirmReload, true)) return false;
    DiscardControls();
    inspector_->ShowDocument(voucher_);  // it must not hold an item about to be freed
    voucher_->ClearItems();
    const bool loaded = voucher_->LoadDesign();
    if (!loaded) ComprobanteLoaded();
    ArrangeZOrder();
    RelayoutControls();
    return loaded;
}

int TfrmEditorComprobante::PreviewLayout() { return voucher_ ? voucher_->PrintPreview() : 0; }

bool TfrmEditorComprobante::TestPrint() {
    if (!voucher_) return false;
    const QString answer = InputBox(TDesignerTestPrint::Title, TDesignerTestPrint::Prompt, TDesignerTestPrint::Default);
    const TDesignerTestPrintLookup found = TDesignerTestPrint::Find(*voucher_, answer);
    // A message does not by itself stop the print; only an empty id does. The lookup can therefore
    // report something and still name a voucher to print.
    if (!found.Message.isEmpty()) ErrorMessage(found.Message);
    if (found.Uuid.isEmpty()) return false;
    // the layout as held here, unsaved changes included
    return voucher_->Print(found.Uuid);
}

// The import works on the voucher's items, so the canvas is rebuilt from them afterwards. When the
// dialog reports false, the canvas stays as it is.
bool TfrmEditorComprobante::ImportLayout() {
    if (!voucher_ || !TEditorComprobanteImportar::Run(*voucher_, this)) return false;
    RebuildCanvas();
    return true;
}

// Starts again from the items the voucher holds now, without reading the stored layout. The old
// controls must go first, because BuildControls only adds.
void TfrmEditorComprobante::RebuildCanvas() {
    DiscardControls();
    BuildControls();
    ArrangeZOrder();
    RelayoutControls();
    EditPropertyRow(0);
}

// The flag is set before the base class closes the window, so closeEvent finds it and skips both
// questions and the save.
void TfrmEditorComprobante::ForceClose() {
    forced_ = true;
    TfrmBase::ForceClose();
}

// Two questions may come: whether to leave, and then SaveLayout's own about saving. Declining the
// first keeps the window open. The result of the second is not used, so the window also closes
// when the user declines to save.
void TfrmEditorComprobante::closeEvent(QCloseEvent* event) {
    if (!forced_) {
        if (!ConfirmMessage(kConfirmClose, true)) {
            event->ignore();
            return;
        }
        SaveLayout();
    }
    TfrmBase::closeEvent(event);
}

}  // namespace tarvelo
