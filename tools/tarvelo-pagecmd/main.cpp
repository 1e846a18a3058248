// tarvelo-pagecmd SCRIPT [--pdf FILE] [--png FILE --page N --zoom K] [--dump]: runs a
// drawn report described one call a line and previews it, prints it into a PDF file,
// saves one preview page as a picture or lists the commands of every page.
//
// A line is a call or a property with its arguments, split by blanks:
//   Measurement mtMM
//   PaperSize PAPER_A4
//   BeginJob
//   SetFontName "Tahoma"
//   WriteAt "Hola" 10 20
//   SetHeaderInformation 1 "Título" 10 1 font
//   EndJob
// Texts go in double quotes ("" for a quote), numbers with '.' decimals, enumerations by
// name (mtMM, PAPER_A4, poLandscape, P2_Sixty, psDot, pmXor, bsCross, fsSurface), colours
// as #RRGGBB, booleans True or False, `font` for the current font, styles as
// bold,italic,underline,strikeout or '-'. Lines starting with '#' are comments. Values
// calls return go to standard output; messages to standard error.
//
//   --pdf FILE   prints into FILE without dialogs; exits 1 with the reason when the
//                file cannot be written
//   --png FILE   previews offscreen at zoom item K (0 is "60 %"), types N in the page
//                edit and saves the page shown
//   --dump       writes "page N:" and the kinds of its commands for every page
// Without any of them the preview window opens.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>

#include "Platform/Base/FormatSettings.h"
#include "Platform/Base/HeapPages.h"
#include "Platform/Base/TerminationSignals.h"
#include "Platform/Base/ToolArguments.h"
#include "Platform/Base/Translations.h"
#include "Framework/Core/ShellServices.h"
#include "Platform/Print/Printers.h"
#include "Printing/PageCommandPrinter.h"
#include "Printing/PageCommandWindows.h"

using namespace tarvelo;

namespace {

// Runs a script against a single TMWPrintObject, one line at a time. main reads a line, Tokens
// splits it, the first token names the call, and Run matches that name and takes the arguments
// through TArgs, which converts them on demand. State such as fonts, position and the open job
// lives in the print object and carries over from line to line. Bad input is thrown as TToolError
// and caught in main, which adds the line number and stops the script. The dialogs, the printer
// and the preview presenter are installed before the first line runs and are removed after the job
// has ended.
class TToolError : public std::runtime_error {
public:
    explicit TToolError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// Writes UTF-8 whatever the locale, and to standard error, so that messages do not mix with the
// values and page lists on standard output.
void Err(const QString& text) { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); }

// Messages to standard error; the PDF file asked for is the one given.
class TToolDialogs : public IDialogs {
public:
    // Empty when no --pdf was given, which makes AskSaveFileName answer as a cancelled dialog
    // does.
    QString pdfFile;
    int errors = 0;  // an error box ends the tool with 1
    // Answers with the question's own default: defaultNo true gives false, defaultNo false gives
    // true.
    bool ConfirmMessage(const QString& text, bool defaultNo) override {
        Err(text);
        return !defaultNo;
    }
    void InfoMessage(const QString& text) override { Err(text); }
    // Only counts and prints. The script goes on after an error box, and main looks at the count
    // once the job has ended.
    void ErrorMessage(const QString& text) override {
        ++errors;
        Err(text);
    }
    // The suggested name and the other arguments are ignored. fileName is left untouched when the
    // answer is false.
    bool AskSaveFileName(const QString&, const QString&, QString& fileName) override {
        if (pdfFile.isEmpty()) return false;
        fileName = pdfFile;
        return true;
    }
    // Progress is dropped, and the callback received here is never called.
    void ShowProgressDialog(const QString&, const QString&, std::function<void()>) override {}
    void UpdateProgressDialog(const QString&, double) override {}
    void CloseProgressDialog() override {}
};

// Splits a line at blanks, keeping quoted texts whole. A text token keeps one leading quote as a
// mark and loses the closing one, so later steps can tell "10" from 10. For example, WriteAt "a
// ""b""" 10 gives WriteAt, then the mark followed by a "b", then 10. A closing quote ends its
// token even with no blank after it, and a quote inside an unquoted word is an ordinary character.
QStringList Tokens(const QString& line) {
    QStringList tokens;
    int i = 0;
    const int n = int(line.size());
    while (i < n) {
        while (i < n && line[i].isSpace()) ++i;
        // Trailing blanks bring i to the end with no token left; without this test line[i] would
        // be read past the end.
        if (i >= n) break;
        QString token;
        if (line[i] == u'"') {
            ++i;
            bool closed = false;
            while (i < n) {
                if (line[i] == u'"') {
                    // The doubled quote has to be tried before the closing one, or "a""b" would
                    // end after the a. The bound on i + 1 lets a quote in the last column close
                    // the text.
                    if (i + 1 < n && line[i + 1] == u'"') {
                        token += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                token += line[i++];
            }
            // Reached when the line ends inside a text. Three quotes alone do this: the first
            // opens, the other two stand for one quote, and nothing closes.
            if (!closed) throw TToolError(QStringLiteral("texto sin comillas de cierre"));
            // The mark also keeps an empty text as a token: "" becomes a single quote character,
            // which Text turns back into an empty string.
            tokens << QStringLiteral("\"") + token;  // marked as a text
        } else {
            while (i < n && !line[i].isSpace()) token += line[i++];
            tokens << token;
        }
    }
    return tokens;
}

// Maps the names a script may use to their integer values. The map is built on the first call and
// shared afterwards; names are case-sensitive. All the enumerations share one map, so a name is
// accepted wherever a number is, whichever enumeration it belongs to.
const std::map<QString, int>& Enumerations() {
    static const std::map<QString, int> names = [] {
        std::map<QString, int> m{{"mtInches", mtInches},
                                 {"mtMM", mtMM},
                                 {"mtPixels", mtPixels},
                                 {"P2_Sixty", P2_Sixty},
                                 {"P3_Seventy", P3_Seventy},
                                 {"P4_Eighty", P4_Eighty},
                                 {"P5_Ninety", P5_Ninety},
                                 {"P6_Full", P6_Full},
                                 {"poPortrait", poPortrait},
                                 {"poLandscape", poLandscape},
                                 {"bsSolid", bsSolid},
                                 {"bsClear", bsClear},
                                 {"bsHorizontal", bsHorizontal},
                                 {"bsVertical", bsVertical},
                                 {"bsFDiagonal", bsFDiagonal},
                                 {"bsBDiagonal", bsBDiagonal},
                                 {"bsCross", bsCross},
                                 {"bsDiagCross", bsDiagCross},
                                 {"psSolid", psSolid},
                                 {"psDash", psDash},
                                 {"psDot", psDot},
                                 {"psDashDot", psDashDot},
                                 {"psDashDotDot", psDashDotDot},
                                 {"psClear", psClear},
                                 {"psInsideFrame", psInsideFrame},
                                 {"pmCopy", pmCopy},
                                 {"pmNot", pmNot},
                                 {"pmXor", pmXor},
                                 {"pmMerge", pmMerge},
                                 {"pmMask", pmMask},
                                 {"pmNotCopy", pmNotCopy},
                                 {"fsBorder", fsBorder},
                                 {"fsSurface", fsSurface}};
        // The value of a paper name is its index in the table, and Run casts that index to
        // PaperSizes, so the table must stay in the order of that enumeration.
        for (int i = 0; i < kPaperSizeCount; ++i) m[QString::fromLatin1(kPaperSizeTable[i].name)] = i;
        return m;
    }();
    return names;
}

// The arguments of one line, without the call's name, converted when asked for. Accessors index
// the list without checking the bounds, so Need or a test of Count has to come first. Indexes
// start at 0, while the messages count arguments from 1.
class TArgs {
public:
    // Keeps a reference to the print object, which must outlive the arguments; only Font uses it.
    TArgs(QStringList tokens, TMWPrintObject& p) : t_(std::move(tokens)), p_(p) {}
    int Count() const { return int(t_.size()); }
    // The count must match exactly: calls have no optional arguments, and extra ones are refused
    // too.
    void Need(int n) const {
        if (Count() != n) throw TToolError(QStringLiteral("se esperaban %1 argumentos y hay %2").arg(n).arg(Count()));
    }
    // Requires the mark left by Tokens and strips it, so an unquoted word is refused where a text
    // is expected.
    QString Text(int i) const {
        if (!t_[i].startsWith(u'"'))
            throw TToolError(QStringLiteral("el argumento %1 debe ser un texto entre comillas").arg(i + 1));
        return t_[i].mid(1);
    }
    double Number(int i) const {
        const auto e = Enumerations().find(t_[i]);
        if (e != Enumerations().end()) return e->second;
        bool ok = false;
        const double v = t_[i].toDouble(&ok);
        if (!ok || t_[i].startsWith(u'"'))
            throw TToolError(QStringLiteral("el argumento %1 no es un número: %2").arg(i + 1).arg(t_[i]));
        return v;
    }
    // Drops the decimals towards zero: 2.9 gives 2 and -2.9 gives -2. Enumeration names pass
    // through Number unchanged.
    int Int(int i) const { return int(Number(i)); }
    bool Bool(int i) const {
        if (t_[i].compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
        if (t_[i].compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
        throw TToolError(QStringLiteral("el argumento %1 debe ser True o False").arg(i + 1));
    }
    // QColor also understands names such as red; the test for '#' keeps those out, and isValid
    // refuses wrong digits or lengths.
    QColor Color(int i) const {
        const QColor c(t_[i]);
        if (!t_[i].startsWith(u'#') || !c.isValid())
            throw TToolError(QStringLiteral("el argumento %1 no es un color #RRGGBB").arg(i + 1));
        return c;
    }
    // Joins the styles as bits, so their order does not matter and a repeated one changes nothing.
    // A '-' gives 0, no style. An empty part, as in "bold,", is reported as an unknown style.
    quint8 Style(int i) const {
        if (t_[i] == QLatin1String("-")) return 0;
        quint8 s = 0;
        for (const QString& part : t_[i].split(u',')) {
            if (part == QLatin1String("bold"))
                s |= fsBold;
            else if (part == QLatin1String("italic"))
                s |= fsItalic;
            else if (part == QLatin1String("underline"))
                s |= fsUnderline;
            else if (part == QLatin1String("strikeout"))
                s |= fsStrikeOut;
            else
                throw TToolError(QStringLiteral("estilo desconocido: %1").arg(part));
        }
        return s;
    }
    // Returns the font the print object has when the line runs, so the SetFont calls for a header
    // or footer text must come before the line that uses it.
    TMWFontData Font(int i) const {
        if (t_[i] != QLatin1String("font"))
            throw TToolError(QStringLiteral("el argumento %1 debe ser font").arg(i + 1));
        return p_.Font();
    }
    // Converts the arguments from the first index up to, but not including, the second. An empty
    // range gives an empty vector.
    QVector<double> Numbers(int from, int to) const {
        QVector<double> v;
        for (int i = from; i < to; ++i) v.append(Number(i));
        return v;
    }

private:
    QStringList t_;
    TMWPrintObject& p_;
};

// Up to 12 significant digits, with '.' decimals in any locale and no trailing zeros: 25.40 prints
// as 25.4, and 0.1 + 0.2 prints as 0.3 because the rounding noise lies beyond the twelfth digit.
QString NumberText(double v) { return QString::number(v, 'g', 12); }

// Finds the call by comparing its name, case-sensitively, down one chain. The count is checked
// first and the arguments are converted before the print object is touched, so a refused line
// changes nothing in it. A new call needs its own branch, with Need ahead of the accessors.
void Run(TMWPrintObject& p, const QString& name, const TArgs& a) {
    auto out = [](const QString& text) { std::printf("%s\n", text.toUtf8().constData()); };
    // Shared by Arc and Pie, which both take eight numbers. The callers pass a small lambda
    // because a member function cannot be handed over without its object.
    auto eight = [&](auto call) {
        a.Need(8);
        call(a.Number(0), a.Number(1), a.Number(2), a.Number(3), a.Number(4), a.Number(5), a.Number(6), a.Number(7));
    };
    // properties
    if (name == QLatin1String("AutomaticPaging")) {
        a.Need(1);
        p.AutomaticPaging = a.Bool(0);
    } else if (name == QLatin1String("Title")) {
        a.Need(1);
        p.Title = a.Text(0);
    } else if (name == QLatin1String("Preview")) {
        a.Need(1);
        p.Preview = a.Bool(0);
    } else if (name == QLatin1String("ShowProgress")) {
        a.Need(1);
        p.ShowProgress = a.Bool(0);
    } else if (name == QLatin1String("ShowPrintDialog")) {
        a.Need(1);
        p.ShowPrintDialog = a.Bool(0);
    } else if (name == QLatin1String("Orientation")) {
        a.Need(1);
        // The comparison yields 0 or 1, which is then cast to the enumeration, so any value other
        // than poLandscape selects the item with value 0.
        p.Orientation = TPrinterOrientation(a.Int(0) == poLandscape);
    } else if (name == QLatin1String("Copies")) {
        a.Need(1);
        p.Copies = qint16(a.Int(0));
    } else if (name == QLatin1String("ShowTotalPages")) {
        a.Need(1);
        p.ShowTotalPages = a.Bool(0);
    } else if (name == QLatin1String("PrintPageNumbers")) {
        a.Need(1);
        p.PrintPageNumbers = a.Bool(0);
    } else if (name == QLatin1String("ProgressBarMax")) {
        a.Need(1);
        p.ProgressBarMax = quint16(a.Int(0));
    } else if (name == QLatin1String("Transparent")) {
        a.Need(1);
        p.Transparent = a.Bool(0);
    } else if (name == QLatin1String("StartPercent")) {
        a.Need(1);
        // Clamped before the cast so that the value stays within the five items: 9 becomes 4 and
        // -1 becomes 0.
        p.StartPercent = Percentages(std::clamp(a.Int(0), 0, 4));
    } else if (name == QLatin1String("PaperSize")) {
        a.Need(1);
        // A number past the end of the table selects its last paper size, and a negative one
        // selects the first.
        p.PaperSize = PaperSizes(std::clamp(a.Int(0), 0, kPaperSizeCount - 1));
    } else if (name == QLatin1String("ShowCancelBtn")) {
        a.Need(1);
        p.ShowCancelBtn = a.Bool(0);
    } else if (name == QLatin1String("Measurement")) {
        a.Need(1);
        // The three units have values 0 to 2; a larger number is taken as 2.
        p.Measurement = MeasureType(std::clamp(a.Int(0), 0, 2));
    } else if (name == QLatin1String("ProgressFormColor")) {
        a.Need(1);
        p.ProgressFormColor = a.Color(0);
    } else if (name == QLatin1String("ProgressTextColor")) {
        a.Need(1);
        p.ProgressTextColor = a.Color(0);
    } else if (name == QLatin1String("AutoPageFeed")) {
        a.Need(1);
        p.AutoPageFeed = a.Bool(0);
    } else if (name == QLatin1String("CustomPaperWidth")) {
        a.Need(1);
        p.CustomPaperWidth = a.Int(0);
    } else if (name == QLatin1String("CustomPaperLength")) {
        a.Need(1);
        p.CustomPaperLength = a.Int(0);
    } else if (name == QLatin1String("Version")) {
        a.Need(0);
        out(p.Version());
    }
    // the job
    else if (name == QLatin1String("BeginJob")) {
        a.Need(0);
        // The result is only printed. A False does not stop the script, and the following lines
        // still run.
        out(p.BeginJob() ? QStringLiteral("True") : QStringLiteral("False"));
    } else if (name == QLatin1String("NewPage")) {
        a.Need(0);
        p.NewPage();
    } else if (name == QLatin1String("EndJob")) {
        a.Need(0);
        p.EndJob();
    }
    // texts
    else if (name == QLatin1String("WriteAt")) {
        a.Need(3);
        p.WriteAt(a.Text(0), a.Number(1), a.Number(2));
    } else if (name == QLatin1String("WriteCenteredAt")) {
        a.Need(3);
        p.WriteCenteredAt(a.Text(0), a.Number(1), a.Number(2));
    } else if (name == QLatin1String("WriteRightAt")) {
        a.Need(3);
        p.WriteRightAt(a.Text(0), a.Number(1), a.Number(2));
    } else if (name == QLatin1String("WriteCentered")) {
        a.Need(2);
        p.WriteCentered(a.Text(0), a.Number(1));
    } else if (name == QLatin1String("WriteRight")) {
        a.Need(2);
        p.WriteRight(a.Text(0), a.Number(1));
    } else if (name == QLatin1String("WriteColumnRight")) {
        a.Need(3);
        p.WriteColumnRight(a.Int(0), a.Text(1), a.Number(2));
    } else if (name == QLatin1String("NextLine")) {
        a.Need(0);
        p.NextLine();
    } else if (name == QLatin1String("TopOfPage")) {
        a.Need(0);
        p.TopOfPage();
    } else if (name == QLatin1String("SetYPosition")) {
        a.Need(1);
        p.SetYPosition(a.Number(0));
    } else if (name == QLatin1String("GetYPosition")) {
        a.Need(0);
        out(NumberText(p.GetYPosition()));
    } else if (name == QLatin1String("SavePosition")) {
        a.Need(0);
        p.SavePosition();
    } else if (name == QLatin1String("RestorePosition")) {
        a.Need(0);
        p.RestorePosition();
    } else if (name == QLatin1String("SetTab")) {
        a.Need(1);
        p.SetTab(a.Number(0));
    } else if (name == QLatin1String("SetColumn")) {
        a.Need(3);
        p.SetColumn(a.Int(0), a.Number(1), a.Number(2));
    } else if (name == QLatin1String("GetColumnRight")) {
        a.Need(1);
        out(NumberText(p.GetColumnRight(a.Int(0))));
    } else if (name == QLatin1String("GetLineHeight")) {
        a.Need(0);
        out(NumberText(p.GetLineHeight()));
    } else if (name == QLatin1String("GetTextWidth")) {
        a.Need(1);
        out(NumberText(p.GetTextWidth(a.Text(0))));
    }
    // fonts and colours
    else if (name == QLatin1String("SetFontName")) {
        a.Need(1);
        p.SetFontName(a.Text(0));
    } else if (name == QLatin1String("SetFontSize")) {
        a.Need(1);
        p.SetFontSize(a.Int(0));
    } else if (name == QLatin1String("SetFontStyle")) {
        a.Need(1);
        p.SetFontStyle(a.Style(0));
    } else if (name == QLatin1String("SetFontColor")) {
        a.Need(1);
        p.SetFontColor(a.Color(0));
    } else if (name == QLatin1String("SetFont")) {
        a.Need(1);
        p.SetFont(a.Font(0));
    } else if (name == QLatin1String("SaveFont")) {
        a.Need(0);
        p.SaveFont();
    } else if (name == QLatin1String("RestoreFont")) {
        a.Need(0);
        p.RestoreFont();
    } else if (name == QLatin1String("SetFontAngle")) {
        a.Need(1);
        p.SetFontAngle(a.Int(0));
    } else if (name == QLatin1String("SetPenColor")) {
        a.Need(1);
        p.SetPenColor(a.Color(0));
    } else if (name == QLatin1String("GetPenColor")) {
        a.Need(0);
        // Printed as #RRGGBB in capitals, a form that Color reads back.
        out(p.GetPenColor().name().toUpper());
    } else if (name == QLatin1String("SetPenStyle")) {
        a.Need(1);
        p.SetPenStyle(quint8(a.Int(0)));
    } else if (name == QLatin1String("SetPenMode")) {
        a.Need(1);
        p.SetPenMode(quint8(a.Int(0)));
    } else if (name == QLatin1String("SetLineWidth")) {
        a.Need(1);
        p.SetLineWidth(a.Int(0));
    } else if (name == QLatin1String("SetBrushColor")) {
        a.Need(1);
        p.SetBrushColor(a.Color(0));
    } else if (name == QLatin1String("SetBrushStyle")) {
        a.Need(1);
        p.SetBrushStyle(quint8(a.Int(0)));
    }
    // lines, boxes, shapes, pictures
    else if (name == QLatin1String("DrawLine")) {
        a.Need(5);
        p.DrawLine(a.Int(0), a.Number(1), a.Number(2), a.Number(3), a.Number(4));
    } else if (name == QLatin1String("DrawBox")) {
        a.Need(5);
        p.DrawBox(a.Int(0), a.Number(1), a.Number(2), a.Number(3), a.Number(4));
    } else if (name == QLatin1String("DrawShadedBox")) {
        a.Need(6);
        p.DrawShadedBox(a.Int(0), a.Color(1), a.Number(2), a.Number(3), a.Number(4), a.Number(5));
    } else if (name == QLatin1String("MoveTo")) {
        a.Need(2);
        p.MoveTo(a.Number(0), a.Number(1));
    } else if (name == QLatin1String("LineTo")) {
        a.Need(2);
        p.LineTo(a.Number(0), a.Number(1));
    } else if (name == QLatin1String("Arc"))
        eight([&](auto... v) { p.Arc(v...); });
    else if (name == QLatin1String("Pie"))
        eight([&](auto... v) { p.Pie(v...); });
    else if (name == QLatin1String("Ellipse")) {
        a.Need(4);
        p.Ellipse(a.Number(0), a.Number(1), a.Number(2), a.Number(3));
    } else if (name == QLatin1String("FillRect")) {
        a.Need(4);
        p.FillRect(a.Number(0), a.Number(1), a.Number(2), a.Number(3));
    } else if (name == QLatin1String("FrameRect")) {
        a.Need(4);
        p.FrameRect(a.Number(0), a.Number(1), a.Number(2), a.Number(3));
    } else if (name == QLatin1String("FloodFill")) {
        a.Need(4);
        p.FloodFill(a.Number(0), a.Number(1), a.Color(2), quint8(a.Int(3)));
    } else if (name == QLatin1String("PolyLine") || name == QLatin1String("Polygon")) {
        // The number of values is free, so Need cannot be used. This test keeps the index of the
        // last argument from becoming -1.
        if (a.Count() < 1) throw TToolError(QStringLiteral("faltan los valores"));
        // The last argument is kept apart from the values. In PolyLine 10 10 50 10 50 40 2, the
        // first six numbers go into the vector and the 2 is passed on its own.
        const QVector<double> values = a.Numbers(0, a.Count() - 1);
        const int last = a.Int(a.Count() - 1);
        name == QLatin1String("PolyLine") ? p.PolyLine(values, last) : p.Polygon(values, last);
    } else if (name == QLatin1String("DrawGraphic")) {
        a.Need(5);
        // A relative path is resolved from the directory the tool was started in, not from the
        // script's. An unreadable picture stops the script before anything is drawn.
        const QImage picture(a.Text(0));
        if (picture.isNull()) throw TToolError(QStringLiteral("no se pudo leer la imagen %1").arg(a.Text(0)));
        p.DrawGraphic(picture, a.Number(1), a.Number(2), a.Number(3), a.Number(4));
    }
    // page layout
    else if (name == QLatin1String("SetMargins")) {
        a.Need(4);
        p.SetMargins(a.Number(0), a.Number(1), a.Number(2), a.Number(3));
    } else if (name == QLatin1String("SetDetailTopBottom")) {
        a.Need(2);
        p.SetDetailTopBottom(a.Number(0), a.Number(1));
    } else if (name == QLatin1String("SetAutomaticPaging")) {
        a.Need(1);
        p.SetAutomaticPaging(a.Bool(0));
    } else if (name == QLatin1String("SetMeasurement")) {
        a.Need(1);
        p.SetMeasurement(MeasureType(std::clamp(a.Int(0), 0, 2)));
    } else if (name == QLatin1String("SetHeaderDimensions") || name == QLatin1String("SetFooterDimensions")) {
        // Header and footer take the same seven arguments, so they share the count check and
        // differ only in the method called.
        a.Need(7);
        if (name == QLatin1String("SetHeaderDimensions"))
            p.SetHeaderDimensions(a.Number(0), a.Number(1), a.Number(2), a.Number(3), a.Bool(4), qint16(a.Int(5)),
                                  a.Color(6));
        else
            p.SetFooterDimensions(a.Number(0), a.Number(1), a.Number(2), a.Number(3), a.Bool(4), qint16(a.Int(5)),
                                  a.Color(6));
    } else if (name == QLatin1String("SetHeaderInformation")) {
        a.Need(5);
        p.SetHeaderInformation(a.Int(0), a.Text(1), a.Number(2), a.Int(3), a.Font(4));
    } else if (name == QLatin1String("SetFooterInformation")) {
        a.Need(5);
        p.SetFooterInformation(a.Int(0), a.Text(1), a.Number(2), a.Int(3), a.Font(4));
    } else if (name == QLatin1String("SetPageNumberInformation")) {
        a.Need(5);
        p.SetPageNumberInformation(a.Text(0), a.Number(1), a.Int(2), a.Font(3), a.Bool(4));
    } else
        throw TToolError(QStringLiteral("llamada desconocida: %1").arg(name));
}

// Prints the reason above the usage line and returns 2, which sets a wrong command line apart from
// the 1 of a failed script or output.
int Usage(const char* message) {
    std::fprintf(stderr, "%s\nUso: tarvelo-pagecmd GUION [--pdf ARCHIVO] [--png ARCHIVO --page N --zoom K] [--dump]\n",
                 message);
    return 2;
}

}  // namespace

// Reads the arguments, prepares Qt, installs the dialogs and the output, runs the script and then
// ends the job. The order matters: the platform is chosen before QApplication exists, and the
// output before the first line runs.
int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    // a signal makes no file take its name; a file-size limit fails as a full disk
    StartCommandLineTool();
    QString script, pdf, png;
    // Used when --page or --zoom is missing: the first page, and the last zoom item the range
    // check below accepts.
    int page = 1, zoom = 4;
    bool dump = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // Takes the next argument and advances i, so the loop does not see it again. With --page 3
        // at positions 1 and 2, i becomes 2 here and the loop goes on at 3. A missing value
        // throws, which the catch below turns into the usage message.
        auto value = [&]() -> QString {
            if (i + 1 >= argc) throw TToolError(arg + QStringLiteral(" necesita un valor"));
            return QString::fromLocal8Bit(argv[++i]);
        };
        try {
            if (arg == QLatin1String("--pdf"))
                pdf = value();
            else if (arg == QLatin1String("--png"))
                png = value();
            else if (arg == QLatin1String("--page"))
                page = value().toInt();
            else if (arg == QLatin1String("--zoom"))
                zoom = value().toInt();
            else if (arg == QLatin1String("--dump"))
                dump = true;
            else if (script.isEmpty() && !arg.startsWith(QLatin1String("--")))
                script = arg;
            else
                return Usage("Argumento desconocido.");
        } catch (const std::exception& e) {
            return Usage(e.what());
        }
    }
    if (script.isEmpty()) return Usage("Falta el guion.");
    if (zoom < 0 || zoom > 4) return Usage("--zoom va de 0 a 4.");
    // Any of the three outputs works without a screen. Qt picks its platform when QApplication is
    // constructed, so the variable must be set before that; a value already in the environment is
    // respected.
    const bool windowless = !pdf.isEmpty() || !png.isEmpty() || dump;
    if (windowless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built from the program name alone, so Qt does not get the tool's own options. QApplication
    // keeps references to argc and argv, so this object must be declared first and outlive it.
    TApplicationArguments qt(argv[0]);
    QApplication app(qt.argc, qt.argv);
    UseArgentineLocale();
    InstallQtTranslations();

    QFile file(script);
    if (!file.open(QIODevice::ReadOnly)) {
        Err(QStringLiteral("No se pudo leer el guion %1.").arg(script));
        return 1;
    }
    TToolDialogs dialogs;
    dialogs.pdfFile = pdf;
    SetDialogs(&dialogs);

    // Only one output is chosen: --pdf goes before --png, and --png before --dump. With --pdf and
    // --dump together, no page list is written.
    if (!pdf.isEmpty()) {
        Printers().SetCurrent(TPrinters::PdfPrinterName());
    } else if (!png.isEmpty()) {
        // The lambda refers to local variables of main, so it must be unregistered before main
        // returns.
        SetPreviewPresenter([&](TMWPrintObject& job) {
            TPreviewForm* form = job.PreviewForm();
            if (!form) return;
            form->show();
            form->ZoomFactor->setCurrentIndex(zoom);
            // setCurrentIndex does not emit activated, which Qt keeps for choices made by the
            // user, so it is emitted by hand. The same goes for setText and editingFinished below.
            // Zoom and page are both set before the picture is taken.
            emit form->ZoomFactor->activated(zoom);
            form->PgNumb->setText(QString::number(page));
            emit form->PgNumb->editingFinished();
            if (!form->PageImage().save(png)) Err(QStringLiteral("No se pudo guardar %1.").arg(png));
            form->hide();
        });
    } else if (dump) {
        SetPreviewPresenter([](TMWPrintObject& job) {
            // Pages are counted from 1, both in the output and in GetPage. A page without commands
            // still gets its line, with nothing after the colon.
            for (int n = 1; n <= job.PageCount(); ++n) {
                QStringList kinds;
                for (int k : job.Pages()->GetPage(n)->Kinds()) kinds << QString::number(k);
                std::printf("page %d: %s\n", n, kinds.join(u' ').toUtf8().constData());
            }
        });
    }

    // One object serves the whole script, so what a line sets stays in force for the lines after
    // it.
    TMWPrintObject p;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    int lineNumber = 0;
    int status = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Counted before blank lines and comments are skipped, so the number in an error message
        // matches the one a text editor shows.
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        try {
            QStringList tokens = Tokens(line);
            // There is at least one token here, since the line is trimmed and not empty. Taking
            // the name out makes the first argument index 0 in TArgs.
            const QString name = tokens.takeFirst();
            // Applied at both ends of the job because the script may change these properties in
            // between. The tests follow the order used above to choose the output, and whatever
            // the script set for them is overridden.
            if (name == QLatin1String("EndJob") || name == QLatin1String("BeginJob")) {
                // How the job ends is the tool's choice.
                if (!pdf.isEmpty()) {
                    p.Preview = false;
                    p.ShowPrintDialog = false;
                    p.ShowProgress = false;
                } else if (!png.isEmpty() || dump) {
                    p.Preview = true;
                    p.ShowProgress = false;
                } else {
                    // Here the window is wanted, so only Preview is forced; ShowProgress stays as
                    // the script left it.
                    p.Preview = true;
                }
            }
            Run(p, name, TArgs(tokens, p));
        } catch (const std::exception& e) {
            // The text was stored as UTF-8 by TToolError, hence fromUtf8 to keep the accents. The
            // first error ends the reading; values already printed stay printed.
            Err(QStringLiteral("línea %1: %2").arg(lineNumber).arg(QString::fromUtf8(e.what())));
            status = 1;
            break;
        }
    }
    // A script that failed or has no EndJob leaves its job open. It is ended while the presenter
    // and the dialogs are still installed, and before the error count is read, so error boxes
    // shown by this EndJob count too.
    if (p.Running()) p.EndJob();
    // Error boxes do not throw, so a script whose lines all ran can still end with 1.
    if (dialogs.errors > 0) status = 1;
    // Both registrations point to local variables of main and have to be gone before those are
    // destroyed.
    SetPreviewPresenter({});
    SetDialogs(nullptr);
    return status;
}
