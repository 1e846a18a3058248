/*
 * Keeps a character-grid document as pages of texts and lines placed by column and row, and sends
 * it to paper. The writing methods act on the current page and do nothing without one, so
 * NewDocument or NewPage comes first. Windows mode hands the whole object to the Windows printing
 * code, while fast mode packs pages and settings into a job. That job is either spooled before the
 * call returns or queued to a thread with its own copy of the pages. Model, port, escapes and
 * printer name are shared state, and a fast job takes the values in force when it is built.
 */
#include "Printing/GridPrinter.h"

#include <QCloseEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "Framework/Core/Settings.h"
#include "Framework/Core/ShellServices.h"
#include "Platform/Print/Printers.h"
#include "Platform/Print/RawSpooler.h"
#include "Printing/GridDotMatrixText.h"
#include "Printing/PrintThread.h"
#include "Printing/PrinterEditDialog.h"

namespace tarvelo {

namespace {

// Rows are stored in a quint8, so a row past this one would wrap round to the top of the page.
constexpr int kLastRow = 255;

}  // namespace

// Case matters: a lower-case or unknown letter falls to the default branch and is skipped.
TFuente FontLettersToFuente(const QString& letters) {
    TFuente font;
    for (const QChar c : letters) {
        switch (c.unicode()) {
            case u'N': font = font.With(Negrita); break;
            case u'I': font = font.With(Italica); break;
            case u'S': font = font.With(Subrayado); break;
            case u'C': font = font.With(Comprimido); break;
            case u'D': font = font.With(DobleAncho); break;
            default: break;
        }
    }
    return font;
}

// Letters come out in the fixed order C, D, N, I, S, so a font read from "SN" is written back as
// "NS".
QString FuenteToFontLetters(TFuente font) {
    QString letters;
    if (font.Has(Comprimido)) letters += u'C';
    if (font.Has(DobleAncho)) letters += u'D';
    if (font.Has(Negrita)) letters += u'N';
    if (font.Has(Italica)) letters += u'I';
    if (font.Has(Subrayado)) letters += u'S';
    return letters;
}

TQmPrinter::TQmPrinter(QObject* owner) : QObject(owner) {
    // Only a top-level window is watched, because eventFilter waits for its close event.
    if (auto* window = qobject_cast<QWidget*>(owner); window && window->isWindow()) {
        ownerWindow_ = window;
        window->installEventFilter(this);
    }
    SetFastPrinter(Epson_FX);
    // Fast mode sends its texts in code page 850, the page of Spanish dot-matrix output; a
    // settings clause may ask for 437.
    if (ReadSetting(QStringLiteral("OEMCP")) == QLatin1String("437")) oemPage_ = TOemCodePage::Cp437;
    if (ReadPrinterPage()) SelectPrinter(Printers().CurrentName());
    LoadPrinters();
}

TQmPrinter::~TQmPrinter() {
    // The spooler thread uses the jobs, never the document: stop it before anything goes.
    spoolerThread_.reset();
    printerTable_.clear();
    Clear();
    if (ownerWindow_) ownerWindow_->removeEventFilter(this);
}

// Both checks come before the first assignment, so a failed read leaves the earlier measures
// untouched.
bool TQmPrinter::ReadPrinterPage() {
    if (Printers().Count() == 0) return false;
    const TDeviceMetrics metrics = Printers().CurrentMetrics();
    if (!metrics.IsValid()) return false;
    pageWidthInches_ = metrics.WidthInches();
    pageHeightInches_ = metrics.HeightInches();
    printingWidth_ = metrics.printableSize.width();
    printingHeight_ = metrics.printableSize.height();
    // Six lines to the inch, less two: 11 inches give 66 - 2 = 64 lines, and 11.69 inches give 70
    // - 2 = 68 because the part line is dropped. The clamp comes before the cast, as a very long
    // sheet would otherwise wrap in the quint8.
    linesPerPage_ = quint8(std::clamp(int(std::trunc(pageHeightInches_ * 6)) - 2, 0, 255));
    return true;
}

// ---- the document

void TQmPrinter::Clear() {
    pages_.clear();
    current_ = 0;
}

void TQmPrinter::NewDocument() {
    Clear();
    NewPage();
}

// The index returned counts from 0, whereas PrintPage and BuildJob number pages from 1.
int TQmPrinter::NewPage() {
    pages_.emplace_back();
    current_ = int(pages_.size()) - 1;
    return current_;
}

// Null after Clear: current_ is 0 then, but there is no page 0. The writing methods rely on this
// to ignore calls made before the first page.
TPrintPage* TQmPrinter::Current() {
    return current_ >= 0 && current_ < int(pages_.size()) ? &pages_[current_] : nullptr;
}

// Writes must stay sorted by row and then column, as the binary search depends on it. With writes
// at row 2, columns 3 and 8, a new one at row 2, column 3 lands between them.
void TQmPrinter::AddWrite(quint8 col, quint8 row, const QByteArray& text, TFuente font) {
    TPrintPage* page = Current();
    if (!page) return;
    // After every write already at this place or before it.
    const auto at = std::upper_bound(page->Writes.begin(), page->Writes.end(), std::pair{row, col},
                                     [](const std::pair<quint8, quint8>& place, const TEscritura& w) {
                                         return w.Row > place.first || (w.Row == place.first && w.Col > place.second);
                                     });
    // The size is passed explicitly so that a zero byte inside the text does not cut it short.
    page->Writes.insert(at, TEscritura{col, row, font, std::string(text.constData(), size_t(text.size()))});
    page->MaxRow = std::max(page->MaxRow, int(row));
}

void TQmPrinter::Write(quint8 Col, quint8 Row, const QString& Text, TFuente Font) {
    AddWrite(Col, Row, ToAnsi(Text), Font);
}

void TQmPrinter::WriteDefaultFont(quint8 Col, quint8 Row, const QString& Text) { Write(Col, Row, Text, fastFont_); }

// Returns the row after the last one written, or Row itself when nothing could be written. A
// MaxRow of 0 means no limit. Widths are counted in bytes of the ANSI text, not in characters of
// the QString.
int TQmPrinter::WriteLines(quint8 Col, quint8 Row, quint8 RightCol, quint8 MaxRow, const QStringList& Lines,
                           bool WordWrap, bool PageBreak, TFuente Font) {
    int r = Row;
    if (!Current()) return r;
    const int width = int(RightCol) - int(Col) + 1;
    // A band with no width has no place for any character.
    if (width < 1) return r;
    // r is an int so that it can reach 256 and be refused here; the callers then stop with what
    // was already written.
    const auto put = [&](const QByteArray& piece) {
        if (r > kLastRow) return false;
        AddWrite(Col, quint8(r), piece, Font);
        ++r;
        return true;
    };
    for (qsizetype i = 0; i < Lines.size() && (MaxRow == 0 || r <= MaxRow);) {
        const QByteArray line = ToAnsi(Lines[i]);
        // An empty line also passes here and uses up a row, which keeps blank lines in the output.
        if (line.size() <= width) {
            if (!put(line)) return r;
        } else {
            qsizetype start = 0;
            while (start < line.size()) {
                qsizetype length = std::min<qsizetype>(width, line.size() - start);
                if (WordWrap && line.size() - start > width) {
                    // Looks back from the last column that fits for a space or full stop, which
                    // stays at the end of its piece. At width 10, "Total neto general" becomes
                    // "Total ", "neto " and "general". With no such place the piece keeps the full
                    // width and the word is cut; either way length is at least 1, so the loop
                    // advances.
                    for (qsizetype k = start + width - 1; k >= start; --k)
                        if (line[k] == ' ' || line[k] == '.') {
                            length = k - start + 1;
                            break;
                        }
                }
                if (!put(line.mid(start, length))) return r;
                start += length;
            }
        }
        ++i;
        // i has already moved on, so no empty page follows the last line. From Row 10 with MaxRow
        // 12, short lines fill rows 10 and 11, and the next goes to row 3 of a new page.
        if (r == MaxRow && i < Lines.size() && PageBreak) {
            NewPage();
            r = 3;
        }
    }
    return r;
}

void TQmPrinter::HorizontalLine(quint8 ColFrom, quint8 ColTo, quint8 Row, quint8 Double) {
    TPrintPage* page = Current();
    if (!page) return;
    page->HorizontalLines.push_back(TPrintLine{ColFrom, ColTo, Row, 0, Double});
    page->MaxRow = std::max(page->MaxRow, int(Row));
}

void TQmPrinter::VerticalLine(quint8 Col, quint8 RowFrom, quint8 RowTo, quint8 Double) {
    TPrintPage* page = Current();
    if (!page) return;
    page->VerticalLines.push_back(TPrintLine{Col, 0, RowFrom, RowTo, Double});
    page->MaxRow = std::max(page->MaxRow, int(RowTo));
}

void TQmPrinter::Box(quint8 Col1, quint8 Row1, quint8 Col2, quint8 Row2, quint8 Double) {
    if (!Current()) return;
    VerticalLine(Col1, Row1, Row2, Double);
    VerticalLine(Col2, Row1, Row2, Double);
    HorizontalLine(Col1, Col2, Row1, Double);
    HorizontalLine(Col1, Col2, Row2, Double);
}

// ---- printing

void TQmPrinter::SelectPrinter(const QString& Name) {
    Printers().SetCurrent(Name);
    printerName_ = Name;
}

// A grid preview without an OnFillGrid handler falls through to the page preview.
int TQmPrinter::Execute(const TGridEvent& OnGridDblClick) {
    if (preview_ == ppNo) return PrintDocument() >= 1 ? 1 : 0;
    if (preview_ == ppGrid && OnFillGrid) return ShowGrid(OnGridDblClick);
    return ShowPreview();
}

// onlyPage counts from 1, and 0 takes every page. Without ownPages the job points into pages_, so
// the document must stay unchanged until the job is done.
std::unique_ptr<TPrintJob> TQmPrinter::BuildJob(int onlyPage, bool ownPages) const {
    auto job = std::make_unique<TPrintJob>();
    job->Title = onlyPage > 0 ? title_ + QStringLiteral("Pág. ") + QString::number(onlyPage) : title_;
    job->PageSize = pageSize_;
    job->PageLength = pageLength_;
    job->PageContinuousJump = pageContinuousJump_;
    for (int i = 0; i < int(pages_.size()); ++i) {
        if (onlyPage > 0 && i != onlyPage - 1) continue;
        job->Pages.push_back(&pages_[i]);
    }
    job->Copies = copies_;
    job->Font = fastFont_;
    job->Port = fastPort_;
    job->LinesPerPage = linesPerPage_;
    job->Transliterate = transliterate_;
    job->OemPage = oemPage_;
    job->Escapes = escapes_;
    if (ownPages) {
        for (const TPrintPage* page : job->Pages) job->OwnPages.push_back(*page);
        // Pointers are redirected only after all copies are in, since a growing container may move
        // its earlier elements.
        for (size_t i = 0; i < job->OwnPages.size(); ++i) job->Pages[i] = &job->OwnPages[i];
    }
    return job;
}

int TQmPrinter::PrintDocument() {
    if (mode_ == pmWindows) return QmWindowsPrinting().PrintDocument(*this);
    // A queued job outlives this call, so it needs its own pages; a directly spooled one can
    // borrow them.
    auto job = BuildJob(0, spooler_ == psInternal);
    if (spooler_ == psInternal)
        QueueJob(std::move(job));
    else
        SpoolJob(std::move(job));
    // For a queued job this means handed over, not yet printed.
    return 1;
}

bool TQmPrinter::PrintPage(int Number) {
    if (mode_ == pmWindows) return QmWindowsPrinting().PrintPage(*this, Number);
    // Number 0 must be stopped here, because BuildJob would take it as the whole document.
    if (Number < 1 || Number > Paginas()) return false;
    auto job = BuildJob(Number, spooler_ == psInternal);
    if (spooler_ == psInternal)
        QueueJob(std::move(job));
    else
        SpoolJob(std::move(job));
    return true;
}

namespace {
// The spooler's error and, on a line of its own, what the operator can do about it.
QString WithReason(const QString& error, const QString& reason) {
    return reason.isEmpty() ? error : error + QChar('\r') + reason;
}
}  // namespace

// Runs in the caller's thread and reports failure by throwing. Each copy is a separate spooler
// document, so copies finished before a failure stay sent.
void TQmPrinter::SpoolJob(std::unique_ptr<TPrintJob> job) {
    // The remembered printer, or the current one when it is not installed.
    const QString printer = Printers().IsInstalled(printerName_) ? printerName_ : Printers().CurrentName();
    constexpr qsizetype kChunk = 64 * 1024;
    for (int copy = 1; copy <= job->Copies; ++copy) {
        const QString name = job->Copies == 1 ? job->Title : job->Title + QStringLiteral(" (Copia %1)").arg(copy);
        TSpoolerFailure failure = TSpoolerFailure::None;
        std::unique_ptr<IRawDocument> document = RawSpooler().StartDocument(printer, name, &failure);
        if (!document) throw TQmPrinterError(SpoolerErrorText(failure == TSpoolerFailure::NoPrinter ? 4 : 5, printer));
        // A new writer for each copy, so no state carries over from the one before.
        TFastTextWriter writer(*job);
        TByteBuffer out;
        const auto flush = [&] {
            if (out.Size() == 0) return;
            if (!document->Write(out.Data(), out.Size())) {
                // Half a pay slip on a pre-printed form is worse than none.
                const QString reason = document->FailureReason();
                document->Cancel();
                throw TQmPrinterError(WithReason(SpoolerErrorText(1), reason));
            }
            out.Clear();
        };
        for (const TPrintPage* page : job->Pages) {
            writer.PageStart(out);
            const int rows = writer.RowCount(*page);
            for (int r = 1; r <= rows; ++r) writer.Row(*page, r, out);
            writer.PageEnd(out);
            // Tested only between pages, so a block can exceed 64 KB by part of a page, and a
            // short document goes out in the single flush after the loop.
            if (out.Size() >= kChunk) flush();
        }
        flush();
        if (!document->Finish()) throw TQmPrinterError(WithReason(SpoolerErrorText(7), document->FailureReason()));
    }
}

// The thread is created with the first queued job and reused for later ones.
void TQmPrinter::QueueJob(std::unique_ptr<TPrintJob> job) {
    if (!spoolerThread_) spoolerThread_ = std::make_unique<TPrintSpooler>(this);
    spoolerThread_->Queue(std::move(job));
}

bool TQmPrinter::SpoolerRunning() const { return spoolerThread_ && spoolerThread_->Running(); }

bool TQmPrinter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ownerWindow_ && event->type() == QEvent::Close && SpoolerRunning()) {
        // A refusal swallows the close event and the window stays open; consent cancels the jobs
        // and lets the close go on.
        if (!ConfirmMessage(QStringLiteral("Aún hay trabajos imprimiendose. ¿Desea abortar las impresiones?"), true)) {
            event->ignore();
            return true;
        }
        spoolerThread_->CancelAll();
    }
    return QObject::eventFilter(watched, event);
}

// ---- fast mode

void TQmPrinter::SetFastPrinter(TModelo model) {
    fastPrinter_ = model;
    // Custom has no built-in set, so the escapes already loaded stay in force.
    if (model != Custom) escapes_ = BuiltInEscapes(model);
}

void TQmPrinter::SetModelByName(const QString& Name) {
    // In Windows mode the name is that of an installed printer, in fast mode that of a model; an
    // unknown name changes nothing.
    if (mode_ == pmWindows) {
        if (Printers().IsInstalled(Name)) Printers().SetCurrent(Name);
        return;
    }
    TModelo model;
    if (Name != QLatin1String("Custom") && ModelByName(Name, &model)) SetFastPrinter(model);
}

// ---- the printer table

void TQmPrinter::LoadPrinters() { printerTable_ = ReadPrinterTable(printersSaveMode_, printersSaveTo_); }

const TQmPrn* TQmPrinter::GetPrinterRecord(int Index) const {
    return Index >= 0 && Index < printerTable_.size() ? &printerTable_[Index] : nullptr;
}

void TQmPrinter::UsePrinter(int Index) {
    const TQmPrn* record = GetPrinterRecord(Index);
    if (!record) return;
    const TQmPrn entry = *record;
    SetModelByName(entry.FastModel);
    fastPort_ = entry.FastPort;
    if (Printers().IsInstalled(entry.WinModel)) Printers().SetCurrent(entry.WinModel);
    // Must follow SetCurrent: it remembers whichever printer is now current, also when the entry's
    // own is not installed.
    SelectPrinter(Printers().CurrentName());
    winMarginTop_ = entry.MarginTop;
    winMarginBottom_ = entry.MarginBottom;
    mode_ = entry.Mode ? pmWindows : pmFast;
    // Set after SetModelByName, which may load a model's built-in escapes over the entry's own.
    escapes_ = entry.Escapes;
    printerInUse_ = Index;
}

void TQmPrinter::EditPrinter(int Index) {
    if (!GetPrinterRecord(Index)) {
        ErrorMessage(QStringLiteral("Primero debe seleccionar la impresora en la lista."));
        return;
    }
    TPrinterEditDialog dialog(printerTable_[Index], escapes_);
    if (dialog.exec() != QDialog::Accepted) return;
    // Only the table is passed on, so the port, margins and mode in use stay as they are until
    // UsePrinter is called again.
    const QString problem = ApplyPrinterEdit(printerTable_, Index, dialog.Edited());
    if (!problem.isEmpty()) ErrorMessage(problem);
}

}  // namespace tarvelo
