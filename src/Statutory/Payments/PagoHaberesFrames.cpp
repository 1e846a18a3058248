/*
 * Shows the salary payment order in its edit frame: value controls on top and, below them, a table
 * view whose model keeps no rows of its own but reads and writes the order's. An edit goes from
 * the delegate's editor to the order at each keystroke, and again through setData at the commit.
 * Changes in the order come back through callbacks hung on its rows, which repaint a cell, reset
 * the table or resize the columns. The model's destructor takes those callbacks off, so the order
 * must still exist when the frame is destroyed.
 */
#include "Statutory/Payments/PagoHaberesFrames.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoDateTime.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "Payroll/Model/PayrollEditFrame.h"
#include "Statutory/Payments/OrdenDePagoDeHaberes.h"

namespace tarvelo {

namespace {
using F = TFilasPagoHaberes;
}  // namespace

// ======================================================================= model

TModeloPagoHaberes::TModeloPagoHaberes(TOrdenDePagoDeHaberes& order, QObject* parent)
    : QAbstractTableModel(parent), order_(order) {
    F& filas = order_.Filas();
    // These callbacks capture the model itself, so they are valid just as long as it lives; the
    // destructor clears them.
    filas.OnReset = [this] { Reset(); };
    filas.OnCellChanged = [this](int column, int row) {
        // Grid row 0 holds the headings, which Qt repaints through a signal of their own. The
        // other rows shift by one: grid row 3 is model row 2. A row past the end or a column
        // beyond the visible ones has no cell in the view, so nothing is emitted for it.
        if (row == 0) {
            emit headerDataChanged(Qt::Horizontal, column, column);
        } else if (row - 1 < rowCount() && column < F::kColumnasVisibles) {
            const QModelIndex i = index(row - 1, column);
            emit dataChanged(i, i);
        }
    };
}

// Clears OnSizeColumns too, though the frame's creation sets it and not this model: it captures
// the view that owns the model, and the order's rows can be changed after both are gone.
TModeloPagoHaberes::~TModeloPagoHaberes() {
    F& filas = order_.Filas();
    filas.OnReset = nullptr;
    filas.OnCellChanged = nullptr;
    filas.OnSizeColumns = nullptr;
}

void TModeloPagoHaberes::Reset() {
    // Nothing stands between the two calls because the data lives in the order; the pair makes the
    // views drop their indexes and selection and read everything again.
    beginResetModel();
    endResetModel();
}

int TModeloPagoHaberes::rowCount(const QModelIndex& parent) const {
    // A valid parent means a cell, and cells of a flat table have no children. The heading row is
    // not counted: 4 grid rows give 3 model rows.
    return parent.isValid() ? 0 : order_.Filas().RowCount() - 1;
}

int TModeloPagoHaberes::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : F::kColumnasVisibles;
}

QVariant TModeloPagoHaberes::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return QVariant();
    const int row = index.row() + 1;
    // The editor starts from the same text the cell displays, so an amount is edited in the form
    // the order holds it, not as a bare number.
    if (role == Qt::DisplayRole || role == Qt::EditRole) return order_.Filas().Cell(index.column(), row);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(
            (order_.CellRightAligned(index.column(), row) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    return QVariant();
}

QVariant TModeloPagoHaberes::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QVariant();
    if (orientation == Qt::Horizontal) return order_.Filas().Cell(section, 0);
    return QVariant();
}

Qt::ItemFlags TModeloPagoHaberes::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Editability is asked of the order each time, so it follows the order's state without the
    // model being told.
    if (order_.CellEditable(index.column(), index.row() + 1)) f |= Qt::ItemIsEditable;
    return f;
}

bool TModeloPagoHaberes::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    const int row = index.row() + 1;
    if (!order_.CellEditable(index.column(), row)) return false;
    // The text goes in before the cell is left, since leaving is what rewrites an amount in the
    // money format; in the reverse order the raw text would stay. Passing the whole text again
    // also covers values set without a keystroke in the editor.
    order_.CellTextChanged(index.column(), row, value.toString());
    order_.CellLeft(index.column(), row);
    return true;
}

// ======================================================================= delegate

TDelegadoPagoHaberes::TDelegadoPagoHaberes(TModeloPagoHaberes& model, QObject* parent)
    : TSchemeRowDelegate(SystemStyleManager(), 1, parent), model_(model) {}

QWidget* TDelegadoPagoHaberes::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    QWidget* editor = TSchemeRowDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        const int column = index.column(), row = index.row() + 1;
        TModeloPagoHaberes* model = &model_;
        if (column == F::cObservaciones) line->setMaxLength(60);
        // textEdited fires for the operator's typing but not when the delegate fills the editor
        // with setText, so opening a cell changes nothing in the order. Column and row are
        // captured by value as they were at opening, and the connection ends with the editor.
        QObject::connect(line, &QLineEdit::textEdited, line, [model, column, row](const QString& text) {
            model->Order().CellTextChanged(column, row, text);
        });
    }
    return editor;
}

// ======================================================================= frames

void SizePagoHaberesColumns(QTableView& view, TOrdenDePagoDeHaberes& order) {
    const F& filas = order.Filas();
    const QFontMetrics metrics(view.font());
    for (int c = F::cLegajo; c <= F::cTipoCuenta; ++c) {
        int widest = 0;
        // Starts at row 0 so that a heading longer than its texts still fits. A widest text of 100
        // pixels gives a column of 108; one of 5 would give 13 and is raised to 20.
        for (int r = 0; r < filas.RowCount(); ++r)
            widest = std::max(widest, metrics.horizontalAdvance(filas.Cell(c, r)));
        view.setColumnWidth(c, std::max(20, widest + 8));
    }
    view.setColumnWidth(F::cObservaciones, view.columnWidth(F::cImporte));
    // The widths are kept with the order's rows, where the creation of a frame reads them back for
    // its new view.
    for (int c = 0; c < F::kColumnasVisibles; ++c) order.Filas().Widths[static_cast<size_t>(c)] = view.columnWidth(c);
}

QObject* CreateOrdenDePagoDeHaberesFrame(TSystemObject* object) {
    // The cast gives null for an object of another class; the frame is then built with its
    // controls and a grid without a model.
    auto* order = dynamic_cast<TOrdenDePagoDeHaberes*>(object);
    auto* f = new TPayrollEditFrame(QStringLiteral("OrdenDePagoDeHaberes"), 780, 440);
    f->Add<TsoDate>(f, QStringLiteral("FECHA_ACREDITACION"), QRect(8, 8, 260, 21),
                    QStringLiteral("&Fecha acreditación: "), 130);
    f->Add<TsoString>(f, QStringLiteral("REFERENCIA"), QRect(8, 35, 260, 21), QStringLiteral("&Referencia: "), 130);
    f->Add<TsoLinkedObject>(f, QStringLiteral("LIQUIDACION"), QRect(8, 62, 420, 21), QStringLiteral("&Liquidación: "),
                            130);
    f->Add<TsoString>(f, QStringLiteral("PRESTACION"), QRect(290, 8, 220, 21), QStringLiteral("&Prestación: "), 90);
    f->Add<TsoInteger>(f, QStringLiteral("LINEAS"), QRect(290, 35, 220, 21), QStringLiteral("Lineas: "), 90);
    auto* total = f->Add<TsoDouble>(f, QStringLiteral("IMPORTE_TOTAL"), QRect(440, 62, 250, 21),
                                    QStringLiteral("Importe Total:"), 100);
    total->SetDisplayFormat(QStringLiteral(",0.00"));
    f->Add<TsoInteger>(f, QStringLiteral("NUMERO"), QRect(600, 8, 170, 21), QStringLiteral("&Número: "), 70);

    auto* view = new QTableView(f);
    view->setObjectName(QStringLiteral("grd_pago_haberes"));
    view->setGeometry(8, 92, 764, 340);
    view->verticalHeader()->setVisible(false);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // A cell opens its editor as soon as it becomes current, with no double click; the model's
    // flags still decide which cells can be edited.
    view->setEditTriggers(QAbstractItemView::AllEditTriggers);
    TPayrollEditFrame::AnchorAll(view, f->size());
    if (order) {
        // The model and the delegate are children of the view, so they are destroyed with it and
        // the delegate's reference to the model needs no other care.
        auto* model = new TModeloPagoHaberes(*order, view);
        view->setModel(model);
        view->setItemDelegate(new TDelegadoPagoHaberes(*model, view));
        SystemStyleManager().ApplyToGrid(view);
        for (int c = 0; c < F::kColumnasVisibles; ++c)
            view->setColumnWidth(c, order->Filas().Widths[static_cast<size_t>(c)]);
        order->Filas().OnSizeColumns = [view, order] { SizePagoHaberesColumns(*view, *order); };
    }
    return f;
}

QObject* CreateOrdenDePagoDeHaberesDetalleFrame(TSystemObject*) {
    return new TPayrollEditFrame(QStringLiteral("OrdenDePagoDeHaberesDetalle"), 200, 60);
}

void RegisterPaymentsFrames() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterFrameClass(QStringLiteral("TOrdenDePagoDeHaberes_frm"), CreateOrdenDePagoDeHaberesFrame);
    RegisterFrameClass(QStringLiteral("TOrdenDePagoDeHaberesDetalle_frm"), CreateOrdenDePagoDeHaberesDetalleFrame);
}

}  // namespace tarvelo
