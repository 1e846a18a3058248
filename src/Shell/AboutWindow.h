#pragma once
// The about window: the product, its version and the maker's brand, borderless and on
// top; a click anywhere closes it.
#include <QDialog>

class QLabel;

namespace tarvelo {

// The maker's brand.
class TfrmMarca : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMarca(QWidget* parent = nullptr);
};

class TFrmSplash : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSplash(const QString& version, QWidget* parent = nullptr);
    QLabel* ProductLabel() const { return product_; }
    QLabel* VersionLabel() const { return version_; }
    QLabel* RightsLabel() const { return rights_; }
    static QString RightsText(int year);  // ends with the year

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* product_;
    QLabel* version_;
    QLabel* rights_;
};

}  // namespace tarvelo
