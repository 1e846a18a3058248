#pragma once
// A row of widgets that wraps onto further rows when the window is narrower than the
// row: a bar of many controls stays whole on a small screen. Each row's items are
// centred in its height; the height follows the width.
#include <QLayout>
#include <QList>

namespace tarvelo {

class TFlowLayout : public QLayout {
public:
    explicit TFlowLayout(QWidget* parent = nullptr, int spacing = 4);
    ~TFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The widest item: any narrower room cuts it.
    QSize minimumSize() const override;
    // Every item on one row.
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the items out in `rect` (only measuring unless `apply`); the height used.
    int Arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
};

}  // namespace tarvelo
