// tarvelo-gridprint DESC OUT [--queue NAME]: prints a character-grid document described
// in a text file, in fast mode, and writes document n to OUT.n (or sends it to the CUPS
// queue NAME). DESC is UTF-8, one operation a line, fields split by one blank, the text
// running to the line's end:
//   model NAME                     fast-mode model by display name ("EPSON FX/LX/LQ")
//   set P V                        Copies, PageSize (pzLegal...), PageLength,
//                                  PageContinuousJump, LinesPerPage, Transliterate (T/F),
//                                  FastFont (letters), Title
//   write C R FONT TEXT
//   lines C R RC MAXROW WRAP BREAK FONT L1|L2...
//   box C1 R1 C2 R2 D   hline CF CT R D   vline C RF RT D
//   newpage
//   table FILE                     reads a printer table file; prints each name
//   use N                          applies entry N of the table
//   page N                         prints that page only
// FONT is letters N I S C D, or '-' for none. Prints each document's name; on an error
// prints its text and exits 1.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <memory>

#include "Framework/Core/Settings.h"
#include "Platform/Base/FormatSettings.h"
#include "Platform/Base/HeapPages.h"
#include "Platform/Base/TerminationSignals.h"
#include "Platform/Base/ToolArguments.h"
#include "Platform/Base/Translations.h"
#include "Platform/Print/Printers.h"
#include "Platform/Print/RawSpooler.h"
#include "Printing/GridPrinter.h"

using namespace tarvelo;

namespace {

// Raised for any mistake in the description, its printer table or the queue name. It derives from
// std::exception, so main's last handler prints its text and exits with 1; the text is carried as
// UTF-8.
class TUsageError : public std::runtime_error {
public:
    explicit TUsageError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// No queues: without --queue the document never depends on this machine's printers.
class TNoQueues : public IPrinterSource {
public:
    QList<TPrinterInfo> Queues() override { return {}; }
    TPrinterPage PageOf(const QString&) override { return {}; }
};

// Keeps the names of the documents the spooler completed.
class TNamingSpooler : public IRawSpooler {
public:
    // Only a reference to the inner spooler is kept, so that one must be declared before this
    // wrapper and outlive it, as main does.
    explicit TNamingSpooler(IRawSpooler& inner) : inner_(inner) {}
    // Filled in the order the documents finish, and read by main once printing has ended or
    // failed.
    QStringList names;
    std::unique_ptr<IRawDocument> StartDocument(const QString& printer, const QString& name,
                                                TSpoolerFailure* failure) override {
        auto document = inner_.StartDocument(printer, name, failure);
        // A document that could not be started is passed on as null, not wrapped, so the caller
        // still sees the failure that the inner spooler reported.
        if (!document) return document;
        return std::make_unique<TNamed>(std::move(document), name, names);
    }

private:
    class TNamed : public IRawDocument {
    public:
        // The list belongs to the spooler and is held here by reference, so a document must not
        // outlive the TNamingSpooler that started it.
        TNamed(std::unique_ptr<IRawDocument> inner, QString name, QStringList& names)
            : inner_(std::move(inner)), name_(std::move(name)), names_(names) {}
        bool Write(const char* data, qint64 size) override { return inner_->Write(data, size); }
        bool Finish() override {
            // The name is recorded only after the inner document reports success; a cancelled
            // document or a failed finish leaves none in the list.
            const bool ok = inner_->Finish();
            if (ok) names_.append(name_);
            return ok;
        }
        void Cancel() override { inner_->Cancel(); }
        QString FailureReason() const override { return inner_->FailureReason(); }

    private:
        std::unique_ptr<IRawDocument> inner_;
        QString name_;
        QStringList& names_;
    };
    IRawSpooler& inner_;
};

// Both limits are included: with 0 and 255, "255" passes while "256", "-1", "x" and an empty field
// throw. The text is put into the message last, so a %1 typed in it is not taken for a marker.
int Number(const QString& text, int low, int high, const QString& what) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < low || n > high)
        throw TUsageError(
            QStringLiteral("%1 debe ser un número de %2 a %3: '%4'").arg(what).arg(low).arg(high).arg(text));
    return n;
}

// The range is checked on the int before narrowing; a plain cast would turn 256 into 0 and draw in
// the wrong place without a word.
quint8 Cell(const QString& text) { return quint8(Number(text, 0, 255, QStringLiteral("Una columna o fila"))); }

bool Flag(const QString& text) {
    if (text == QLatin1String("T")) return true;
    if (text == QLatin1String("F")) return false;
    throw TUsageError(QStringLiteral("Se esperaba T o F: '%1'").arg(text));
}

// The dash is the explicit way to ask for no font. Otherwise each letter is checked here, capitals
// only, before the whole text is converted, so a typing mistake stops the run.
TFuente Font(const QString& text) {
    if (text == QLatin1String("-")) return TFuente();
    for (const QChar c : text)
        if (!QStringLiteral("NISCD").contains(c))
            throw TUsageError(QStringLiteral("Letra de fuente desconocida: '%1'").arg(c));
    return FontLettersToFuente(text);
}

// The first `count` blank-separated fields and the rest of the line.
QStringList Fields(const QString& line, int count, bool rest) {
    QStringList fields;
    // Start is where the next field begins. After a blank is consumed it may equal the line's
    // length, meaning an empty remainder; one more than the length means the line was used up with
    // no blank after its last field.
    qsizetype start = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype blank = line.indexOf(u' ', start);
        if (blank < 0) {
            // Only the last field of an operation without free text may end at the line's end.
            // With free text the blank before it is required: "3 4 N" lacks data for write, while
            // "3 4 N " gives an empty text.
            if (i == count - 1 && !rest) {
                fields.append(line.mid(start));
                start = line.size() + 1;
                continue;
            }
            throw TUsageError(QStringLiteral("Faltan datos en la línea: '%1'").arg(line));
        }
        fields.append(line.mid(start, blank - start));
        start = blank + 1;
    }
    // For count 3, "3 4 N Hola mundo" gives "3", "4", "N" and "Hola mundo", inner blanks kept.
    // Without free text anything after the last field is refused, even a single trailing blank;
    // two blanks in a row make an empty field.
    if (rest)
        fields.append(start <= line.size() ? line.mid(start) : QString());
    else if (start <= line.size())
        throw TUsageError(QStringLiteral("Sobran datos en la línea: '%1'").arg(line));
    return fields;
}

void Set(TQmPrinter& printer, const QString& property, const QString& value) {
    if (property == QLatin1String("Copies"))
        printer.SetCopies(Number(value, 0, 9999, property));
    else if (property == QLatin1String("PageSize")) {
        // Left unset until PageSizeByName succeeds; the throw keeps an unset value from reaching
        // the printer.
        TPageSize size;
        if (!PageSizeByName(value, &size))
            throw TUsageError(QStringLiteral("Tamaño de página desconocido: '%1'").arg(value));
        printer.SetPageSize(size);
    } else if (property == QLatin1String("PageLength"))
        printer.SetPageLength(Cell(value));
    else if (property == QLatin1String("PageContinuousJump"))
        printer.SetPageContinuousJump(Cell(value));
    else if (property == QLatin1String("LinesPerPage"))
        printer.SetLinesPerPage(Cell(value));
    else if (property == QLatin1String("Transliterate"))
        printer.SetTransliterate(Flag(value));
    else if (property == QLatin1String("FastFont"))
        printer.SetFastFont(Font(value));
    else if (property == QLatin1String("Title"))
        printer.SetTitle(value);
    else
        throw TUsageError(QStringLiteral("Propiedad desconocida: '%1'").arg(property));
}

// Operations take effect in file order on the one printer, and the first bad line throws, which
// skips main's print call. If several page lines appear, the last one wins.
void Run(const QString& descPath, TQmPrinter& printer, int* onlyPage) {
    QFile file(descPath);
    if (!file.open(QIODevice::ReadOnly)) throw TUsageError(QStringLiteral("No se pudo leer ") + descPath);
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (QString line : lines) {
        // A file with CRLF line ends would otherwise leave the carriage return inside the last
        // field or the printed text.
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.trimmed().isEmpty()) continue;
        // The verb must start the line: a leading blank gives an empty verb, which ends as an
        // unknown operation.
        const QString verb = line.section(u' ', 0, 0);
        const QString args = line.indexOf(u' ') < 0 ? QString() : line.mid(line.indexOf(u' ') + 1);
        if (verb == QLatin1String("model")) {
            TModelo model;
            if (!ModelByName(args, &model)) throw TUsageError(QStringLiteral("Modelo desconocido: '%1'").arg(args));
            printer.SetFastPrinter(model);
        } else if (verb == QLatin1String("set")) {
            const QStringList f = Fields(args, 1, true);
            Set(printer, f[0], f[1]);
        } else if (verb == QLatin1String("write")) {
            const QStringList f = Fields(args, 3, true);
            printer.Write(Cell(f[0]), Cell(f[1]), f[3], Font(f[2]));
        } else if (verb == QLatin1String("lines")) {
            // Seven fields come first, so f[7] is the free text. Splitting it at each bar keeps
            // empty pieces: "a||b" is three lines, the middle one blank.
            const QStringList f = Fields(args, 7, true);
            printer.WriteLines(Cell(f[0]), Cell(f[1]), Cell(f[2]), Cell(f[3]), f[7].split(u'|'), Flag(f[4]), Flag(f[5]),
                               Font(f[6]));
        } else if (verb == QLatin1String("box")) {
            const QStringList f = Fields(args, 5, false);
            printer.Box(Cell(f[0]), Cell(f[1]), Cell(f[2]), Cell(f[3]), Cell(f[4]));
        } else if (verb == QLatin1String("hline")) {
            const QStringList f = Fields(args, 4, false);
            printer.HorizontalLine(Cell(f[0]), Cell(f[1]), Cell(f[2]), Cell(f[3]));
        } else if (verb == QLatin1String("vline")) {
            const QStringList f = Fields(args, 4, false);
            printer.VerticalLine(Cell(f[0]), Cell(f[1]), Cell(f[2]), Cell(f[3]));
        } else if (verb == QLatin1String("newpage") && args.isEmpty()) {
            // Reached only with nothing after the verb; "newpage 2" falls through the chain and is
            // refused as unknown.
            printer.NewPage();
        } else if (verb == QLatin1String("table")) {
            // a table that is not there would print with no printer at all
            const QFileInfo table(args);
            // The order matters: a missing file is also unreadable, so existence is tested first
            // to give the true reason.
            const QString why = !table.exists()       ? QStringLiteral("el archivo no existe")
                                : table.isDir()       ? QStringLiteral("el nombre corresponde a una carpeta")
                                : !table.isReadable() ? QStringLiteral("no tiene permiso para leerlo")
                                                      : QString();
            if (!why.isEmpty())
                throw TUsageError(QStringLiteral("No se pudo leer la tabla de impresoras '%1': %2.").arg(args, why));
            // The mode and the file name have to be in place before LoadPrinters, which works from
            // them. The names are then printed in index order, so the first one printed is entry 0
            // for "use".
            printer.SetPrintersSaveMode(smFile);
            printer.SetPrintersSaveTo(args);
            printer.LoadPrinters();
            for (int i = 0; i < printer.PrinterCount(); ++i)
                std::printf("%s\n", printer.GetPrinterRecord(i)->Name.toLocal8Bit().constData());
        } else if (verb == QLatin1String("use")) {
            // With no table the upper limit would be -1; max keeps it at 0, so "use 0" passes the
            // range and gets the clearer message of the next check.
            const int index = Number(args, 0, std::max(0, printer.PrinterCount() - 1), QStringLiteral("La impresora"));
            if (printer.PrinterCount() == 0) throw TUsageError(QStringLiteral("No hay tabla de impresoras"));
            printer.UsePrinter(index);
        } else if (verb == QLatin1String("page")) {
            *onlyPage = Number(args, 1, 100000, QStringLiteral("La página"));
        } else {
            throw TUsageError(QStringLiteral("Operación desconocida: '%1'").arg(line));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    // a signal makes no document take its name; a file-size limit fails as a full disk
    StartCommandLineTool();
    // QCoreApplication keeps referring to the argc and argv it is given, so their holder is
    // declared first and destroyed after it.
    TApplicationArguments qt(argv[0]);
    QCoreApplication app(qt.argc, qt.argv);
    UseArgentineLocale();
    InstallQtTranslations();
    // Needs the application object above, since applicationFilePath depends on it.
    TAppEnvironment::Instance().SetExecutablePath(QCoreApplication::applicationFilePath());
    QStringList args = ToolArguments(argc, argv);
    QString queue;
    // A trailing --queue with no name empties the list, so the count check below shows the usage.
    // Otherwise the name is taken out before the option, which keeps the index valid, and both may
    // stand anywhere among the arguments.
    if (const qsizetype at = args.indexOf(QStringLiteral("--queue")); at >= 0) {
        if (at + 1 >= args.size())
            args.clear();
        else
            queue = args.takeAt(at + 1), args.removeAt(at);
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "uso: tarvelo-gridprint DESC OUT [--queue NAME]\n");
        return 2;
    }
    TNoQueues noQueues;
    if (queue.isEmpty()) Printers().SetSource(&noQueues);
    TFileRawSpooler files(args[1]);
    TCupsRawSpooler cups;
    // The cast gives both branches one type, the interface; the two spooler classes are otherwise
    // unrelated operands. OUT is required even when a queue is chosen.
    TNamingSpooler spooler(queue.isEmpty() ? static_cast<IRawSpooler&>(files) : cups);
    // The spooler is local to main, so each handler and the normal end put back null before
    // returning.
    SetRawSpooler(&spooler);
    try {
        if (!queue.isEmpty() && !Printers().IsInstalled(queue))
            throw TUsageError(QStringLiteral("No existe la cola de impresión '%1'").arg(queue));
        TQmPrinter printer;
        printer.SetPrintersSaveMode(smNoSave);
        printer.LoadPrinters();
        if (!queue.isEmpty()) printer.SelectPrinter(queue);
        printer.NewDocument();
        // Zero stands for the whole document; it cannot be typed, as "page" accepts 1 and up.
        int onlyPage = 0;
        Run(args[0], printer, &onlyPage);
        printer.SetMode(pmFast);
        printer.SetSpooler(psSystem);
        // Checked only now because the page count is known once every operation has run: "page 3"
        // may come before the lines that make page 3.
        if (onlyPage > 0 && onlyPage > printer.Paginas())
            throw TUsageError(QStringLiteral("El documento no tiene la página %1").arg(onlyPage));
        if (onlyPage > 0)
            printer.PrintPage(onlyPage);
        else
            printer.PrintDocument();
    } catch (const TQmPrinterError& e) {
        // Documents completed before the error are still named on standard output, while the error
        // goes to standard error. Carriage returns in the message become newlines, as alone they
        // would make a terminal write over the same line.
        for (const QString& name : spooler.names) std::printf("%s\n", name.toLocal8Bit().constData());
        std::fprintf(stderr, "%s\n", QString(e.Message()).replace(u'\r', u'\n').toLocal8Bit().constData());
        SetRawSpooler(nullptr);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        SetRawSpooler(nullptr);
        return 1;
    }
    for (const QString& name : spooler.names) std::printf("%s\n", name.toLocal8Bit().constData());
    SetRawSpooler(nullptr);
    return 0;
}
