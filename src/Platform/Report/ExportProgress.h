#pragma once
// The small window that shows how far an export has gone.
#include <QDialog>

class QLabel;
class QProgressBar;
class QFrame;

namespace tarvelo {

class TFPrgrs : public QDialog {
    Q_OBJECT
public:
    explicit TFPrgrs(QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    QLabel* Accion = nullptr;
    QProgressBar* PB = nullptr;

    void StepIt();  // the bar one step on
};

}  // namespace tarvelo
