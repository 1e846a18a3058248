#pragma once
// "Configuración de Grilla": the column list with tick boxes and up/down buttons, and
// three sort criteria. The dialog only collects; TGridConfig::ApplyChoice applies.
#include <QDialog>

#include "Framework/Ui/GridConfig.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace tarvelo {

class TfrmGridConfig : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGridConfig(TGridConfig& config, QWidget* parent = nullptr);

    QListWidget* ColumnList() const { return list_; }
    QComboBox* Criterion(int position) const { return criteria_[position]; }
    QRadioButton* Descending(int position) const { return descending_[position]; }
    QPushButton* UpButton() const { return up_; }
    QPushButton* DownButton() const { return down_; }
    void MoveSelected(int delta);
    TGridConfig::TChoice Choice() const;

private:
    TGridConfig& config_;
    std::vector<TGridColConfig*> listed_;
    QListWidget* list_ = nullptr;
    QComboBox* criteria_[3] = {};
    QRadioButton* descending_[3] = {};
    QPushButton* up_ = nullptr;
    QPushButton* down_ = nullptr;
};

}  // namespace tarvelo
