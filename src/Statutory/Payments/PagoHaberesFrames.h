#pragma once
// The edit frames of the salary payment order ("TOrdenDePagoDeHaberes_frm": its values
// on a top panel and its rows in the grid "grd_pago_haberes") and of its line
// ("TOrdenDePagoDeHaberesDetalle_frm", empty: lines are edited only in the grid).
#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include "Framework/Ui/StyleManager.h"

class QTableView;

namespace tarvelo {

class TSystemObject;
class TOrdenDePagoDeHaberes;

// The order's rows as a table model: model row r is grid row r + 1, headings from row 0.
class TModeloPagoHaberes : public QAbstractTableModel {
    Q_OBJECT
public:
    TModeloPagoHaberes(TOrdenDePagoDeHaberes& order, QObject* parent);
    ~TModeloPagoHaberes() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A committed edit: the operator left the cell.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    TOrdenDePagoDeHaberes& Order() const { return order_; }
    void Reset();

private:
    TOrdenDePagoDeHaberes& order_;
};

// Scheme colours, and an editor whose every keystroke reaches the order (totals at once).
class TDelegadoPagoHaberes : public TSchemeRowDelegate {
    Q_OBJECT
public:
    TDelegadoPagoHaberes(TModeloPagoHaberes& model, QObject* parent);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TModeloPagoHaberes& model_;
};

QObject* CreateOrdenDePagoDeHaberesFrame(TSystemObject* object);
QObject* CreateOrdenDePagoDeHaberesDetalleFrame(TSystemObject* object);

// Sizes the grid's columns to their texts: the five descriptive ones to their widest
// text plus 8 pixels (at least 20), the remarks as wide as the amounts.
void SizePagoHaberesColumns(QTableView& view, TOrdenDePagoDeHaberes& order);

// Registers both frames once.
void RegisterPaymentsFrames();

}  // namespace tarvelo
