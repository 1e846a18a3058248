#pragma once
// The export dialog of a grid ("Exportación de Información"): the format (Excel
// preselected) and the output (a file chosen in "Guardar documento", or only viewing
// it), then the file written in that format.
#include <QDialog>
#include <functional>

#include "Platform/Export/GridExport.h"

class QListWidget;
class QRadioButton;

namespace tarvelo {

struct TExportChoice {
    TExportFormat format = TExportFormat::Excel;
    bool viewOnly = false;  // written to a temporary file and opened
    QString fileName;       // the file to write
    bool offerPdf = false;  // the list is also a report: PDF is offered last
};

class TGridExportDialog : public QDialog {
    Q_OBJECT
public:
    explicit TGridExportDialog(QWidget* parent = nullptr, bool offerPdf = false);
    TExportFormat Format() const;
    void SetFormat(TExportFormat format);
    bool ViewOnly() const;
    QListWidget* Formats() const { return formats_; }

private:
    QListWidget* formats_;
    QRadioButton* toFile_;
    QRadioButton* viewOnly_;
};

// Asks the operator for the format and the file; false when cancelled. Tests and the
// shell may replace it (nullptr restores the dialog).
using TExportChooser = std::function<bool(TExportChoice& choice)>;
void SetExportChooser(TExportChooser chooser);
bool ChooseExport(TExportChoice& choice);

// Opens a written file with the desktop's viewer for its type. Tests may replace the
// opener (nullptr restores the desktop's).
using TFileOpener = std::function<void(const QString& path)>;
void SetFileOpener(TFileOpener opener);
void OpenExportedFile(const QString& path);

// A plain format written as chosen: a file that cannot be written is told in an error
// box, the viewer opened when only viewing. True when the file was written.
bool WriteChosenExport(const TExportChoice& choice, const TExportTable& table);

// The whole export of a grid: the choice, the file written, the viewer opened when
// only viewing; a file that cannot be written is told in an error box. True when a
// file was written.
bool ExportGridTable(const TExportTable& table);

}  // namespace tarvelo
