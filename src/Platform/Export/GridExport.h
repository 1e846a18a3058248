#pragma once
// Export of a grid of texts (a list control's grid, later the browse window's) to a
// file in one of seven formats: HTML, Excel, Word, text, CSV, tab-separated and RTF.
// Excel goes through libxlsxwriter (.xlsx); Word is a minimal .docx package (Office
// Open XML) that Word and LibreOffice open; the others are written here.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tarvelo {

// The formats in the order the export dialog offers them; Excel is preselected. The
// plain formats come first; PDF is offered where the list is also printed as a report
// (the browse window), which writes it.
enum class TExportFormat { Html = 0, Excel, Word, Text, Csv, Tab, Rtf, Pdf };
inline constexpr int kExportFormatCount = 7;
inline constexpr int kExportFormatCountWithPdf = 8;
inline constexpr int kExcelCellCharacters = 32767;  // the most a workbook's cell holds

enum class TExportAlignment { Left, Right, Center };

// What is exported: a title row of captions and the data rows, all as texts.
struct TExportTable {
    QString title;  // names the HTML page and the sheet
    QStringList header;
    std::vector<QStringList> rows;
    std::vector<TExportAlignment> alignments;  // per column; left when absent
    int ColumnCount() const;
    QString Cell(int row, int column) const;  // empty outside the row
    TExportAlignment AlignmentOf(int column) const;
};

// The dialog texts and the look of each format.
struct TExportSettings {
    // dialog
    static const QString kCaption;        // "Exportación de Información"
    static const QString kClipboardDone;  // "La información fue copiada al portapapeles!"
    static const QString kCancel;         // "&Cancelar"
    static const QString kCreated;        // "Creado:"
    static const QString kExport;         // "&Exportar"
    static const QString kExportToFile;   // "Expor&tar a archivo"
    static const QString kSaveTitle;      // "Guardar documento"
    static const QString kChooseFormat;   // "Seleccione el formato de E&xportación:"
    static const QString kProcessing;     // "Procesando..."
    static const QString kViewOnly;       // "&Ver solamente"
    static const QString kTrue;           // "Verdadero"
    static const QString kFalse;          // "Falso"
    static constexpr int kDialogWidth = 300;
    static constexpr int kDialogHeight = 80;
    // dates and times as the grid's values are written
    static const QString kDateFormat;      // "dd/MM/yyyy"
    static const QString kTimeFormat;      // "h:mm"
    static const QString kDateTimeFormat;  // "dd/MM/yyyy h:mm:ss"
    // HTML and RTF tables (0xRRGGBB)
    static constexpr unsigned kTableBackground = 0xCFFFFF;  // red 207 green 255 blue 255
    static constexpr unsigned kOddRowBackground = 0xFFFFFF;
    static constexpr unsigned kHeaderBackground = 0x996633;  // red 153 green 102 blue 51
    static constexpr unsigned kHeaderText = 0xFFFFFF;
    static const QString kHtmlFont;  // "Arial,Helvetica"
    // RTF and Excel
    static const QString kFontName;  // "Tahoma"
    static constexpr int kFontPoints = 8;
    static constexpr int kRtfCellWidth = 1400;  // twips
    static constexpr int kRtfMarginTop = 101, kRtfMarginBottom = 101, kRtfMarginLeft = 461, kRtfMarginRight = 562;
    static constexpr double kExcelColumnWidth = 20;
    static constexpr double kExcelMargin = 0.3;  // inches, the four of them
    static const QString kExcelFooter;           // "&P"
};

// "Documentos HTML", "Archivos de Excel", ... (the file type names of the save dialog).
QString ExportFormatName(TExportFormat format);
// The extension the file is written with, without the dot.
QString ExportFormatExtension(TExportFormat format);
// The save dialog's filter for the format ("Archivos de Excel (*.xlsx)").
QString ExportFormatFilter(TExportFormat format);

// The contents of the formats written as text.
QByteArray ExportHtml(const TExportTable& table);
QByteArray ExportText(const TExportTable& table);  // columns padded to their widest text
QByteArray ExportCsv(const TExportTable& table);   // RFC 4180: commas, quotes doubled
QByteArray ExportTab(const TExportTable& table);
QByteArray ExportRtf(const TExportTable& table);

// Writes the table in the format to `path`. False with a Spanish reason when the file
// cannot be written (the file is then not left half written).
bool WriteExport(TExportFormat format, const TExportTable& table, const QString& path, QString* error = nullptr);

// A zip package that a library writes by name (a workbook): `build` writes it under the
// private name it is given, with its own temporary files in `folder` (the target's, never
// the shared temporary folder), and answers an empty text, or why it could not; the
// package is checked whole, every XML part of it to its end, and written to `path` as
// every file is. False with the reason in Spanish (a package that came out short: what
// stopped it, a full disk or a file-size limit).
bool WriteBuiltPackage(const QString& path,
                       const std::function<QString(const QByteArray& name, const QByteArray& folder)>& build,
                       QString* reason);

// A workbook the library could not write: its error (lxw_error) in Spanish, a failed file
// step with what stopped it in `folder`; `size`: how far the package had got.
QString WorkbookFailure(int error, const QString& folder, qint64 size);

}  // namespace tarvelo
