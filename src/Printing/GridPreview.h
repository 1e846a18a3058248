#pragma once
// The page preview of a character-grid document: one page at a time as drawn to scale,
// with zoom, page moves, the choice of printer, print mode, model and copies, and
// printing of every page, a range or the page shown. Rendered pages are kept
// compressed, so going back to a page does not draw it again.
#include <QByteArray>
#include <QDialog>
#include <QMap>
#include <QPicture>
#include <functional>

#include "Platform/Print/PrinterSetupDialogs.h"
#include "Printing/GridPrinter.h"

class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace tarvelo {


// The paper name of a sheet of that size in inches ("Carta (8,5" x 11")").
QString PaperSizeText(double widthInches, double heightInches);

// Percent "&100%" gives on a screen that wide.
int RealZoomForScreen(int screenWidth);

// One of the two layouts (top: names end in H, side: in V).
struct TPreviewControls {
    QFrame* panel = nullptr;
    QGroupBox* ModoImpresion = nullptr;
    QRadioButton* modoRapida = nullptr;
    QRadioButton* modoWindows = nullptr;
    QComboBox* ActualPrinter = nullptr;
    QComboBox* ActualModel = nullptr;
    QLabel* LSize = nullptr;
    QSpinBox* Copias = nullptr;
    QPushButton* BtnPropiedades = nullptr;
    QLabel* LPag = nullptr;
    QLabel* LPagN = nullptr;
    QLabel* LTotPag = nullptr;
    QSpinBox* ZoomShower = nullptr;
    QPushButton* BtnReal = nullptr;
    QPushButton* BtnAncho = nullptr;
    QPushButton* BtnCompleta = nullptr;
    QPushButton* BtnPagPri = nullptr;
    QPushButton* BtnPagAnt = nullptr;
    QPushButton* BtnPagSig = nullptr;
    QPushButton* BtnPagUlt = nullptr;
    QPushButton* BtnImprimir = nullptr;
    QPushButton* BtnCancelar = nullptr;
    QPushButton* BtnExcel = nullptr;
    QPushButton* BtnVista = nullptr;
    QGroupBox* grpImprimir = nullptr;
    QRadioButton* imprimirTodo = nullptr;
    QRadioButton* imprimirRango = nullptr;
    QRadioButton* imprimirActual = nullptr;
    QLineEdit* txtRango = nullptr;
    QToolButton* runZoom = nullptr;
    QToolButton* runMove = nullptr;
};

class TPreviewPage;

class TPrintPreview : public QDialog {
    Q_OBJECT
public:
    explicit TPrintPreview(TQmPrinter& job, QWidget* parent = nullptr);
    ~TPrintPreview() override;

    // The showing steps (printer facts, lists, first page, initial zoom); Run also shows
    // the window modally.
    void Prepare();
    int Run();

    void LoadPage(int Number, bool FirstShow);
    void ShowPaperSize();
    void GoToPage(int number);
    void PrintChosen();  // "&Imprimir"

    int CurrentPage() const { return current_; }
    double Zoom() const { return zoom_; }
    void SetZoom(double percent);
    void ZoomClick(const QPoint& unitPoint, bool leftButton);
    const QPicture& PagePicture() const { return picture_; }
    double PreviewHeightInches() const { return previewHeight_; }
    int RenderCount() const { return renders_; }
    QMap<int, QByteArray>& PageCache() { return cache_; }
    TPreviewControls& Top() { return top_; }
    TPreviewControls& Side() { return side_; }
    QScrollArea* Scroller() const { return scroller_; }
    QWidget* Shower() const;
    // The screen width the zoom rules use; tests set their own (0: the screen's).
    static void SetScreenWidth(int pixels);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TPreviewPage;
    void Build(TPreviewControls& c, bool top);
    void FillPrinterLists();
    void SyncMode();
    void SetNavigation();
    void ShowPageLabels();
    void ClearCache();
    void SizePage();
    void RenderCurrent();
    bool ReadPrinterSheet();
    void SetLinesPerPageFromSheet();
    void ChangePrinter(int index);
    void ChangeMode(bool windows);
    void Properties();
    void AskPage();
    void PrintRange(const QString& text);
    void Scroll(int dx, int dy);
    bool HandleKey(QKeyEvent* event);
    template <typename F>
    void ForBoth(F f) {
        f(top_);
        f(side_);
    }

    TQmPrinter& job_;
    TPreviewControls top_, side_;
    QScrollArea* scroller_ = nullptr;
    TPreviewPage* page_ = nullptr;
    int current_ = 1;
    double zoom_ = 100;
    bool ready_ = false;
    QPicture picture_;
    QMap<int, QByteArray> cache_;
    int renders_ = 0;
    double previewHeight_ = 0;
    bool moving_ = false;
    QPoint lastMouse_;
};

// What Execute shows: this preview and the grid view.
class TQmPreviewWindows : public IQmPrintPreview {
public:
    int ShowPreview(TQmPrinter& printer) override;
    int ShowGrid(TQmPrinter& printer, const TGridEvent& onGridDblClick) override;
};

}  // namespace tarvelo
