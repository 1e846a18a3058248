#pragma once
// The windows of the page-command printer: the modal preview of a finished job (zoom,
// page navigation, printing) and the progress window with its Cancel button.
#include <QDialog>
#include <QImage>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace tarvelo {

class IPageCommandJob;

class TPreviewForm : public QDialog {
    Q_OBJECT
public:
    explicit TPreviewForm(IPageCommandJob& engine);

    // The texts and hints a job gives its preview when it starts.
    void SetJobTexts();

    int CurrentPage() const { return page_; }
    double Zoom() const;
    // The page shown, as drawn.
    const QImage& PageImage() const { return image_; }
    void ShowCurrentPage();
    void UpdateButtons();

    QFrame* Panel2;
    QPushButton* CloseBtn;
    QPushButton* PrintBtn;
    QLabel* ZoomLabel;
    QComboBox* ZoomFactor;
    QToolButton* FirstPage;
    QToolButton* PrevPage;
    QLineEdit* PgNumb;
    QToolButton* NextPage;
    QToolButton* LastPage;
    QScrollArea* PreviewPane;
    QLabel* DisplayPage;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyZoom();
    void PageEditExit();
    void GoTo(int page);
    void PrintBtnClick();
    void Relayout();

    IPageCommandJob& engine_;
    int page_ = 1;
    QImage image_;
};

class TPrintBarForm : public QWidget {
    Q_OBJECT
public:
    explicit TPrintBarForm(IPageCommandJob& engine);
    void SetColors(const QColor& panel, const QColor& text);
    void SetCancelVisible(bool visible);
    void SetMaximum(int maximum);
    // Each repaints the window and lets pending window messages run.
    void SetCaption(const QString& text);
    void SetPosition(int position);

    QFrame* PrintPanel;
    QLabel* PrintCaption;
    QProgressBar* PrintBar;
    QPushButton* CancelBtn;

private:
    IPageCommandJob& engine_;
};

}  // namespace tarvelo
