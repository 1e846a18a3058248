// ctest-labels: ui
// The employee ID card: its fixed objects at their places on the printed page, the bar
// code of "E" and the employee number read back, the photo or its empty frame, a number
// Code 39 cannot say written instead, and the action that docks it in a preview.
#include <QBuffer>
#include <QComboBox>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Ui/PrintPreview.h"
#include "Payroll/Model/Personal.h"
#include "Payroll/Model/ReferenceTablesSupport.h"
#include "Platform/Report/ReportPreview.h"
#include "Vouchers/RepPersonalFrame.h"
#include "support/BarCodeReader.h"
#include "support/FixedPrinters.h"
#include "support/PdfTools.h"
#include "support/TestDatabase.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Drives the employee card through its three entries, ShowCarnet, a bare TRepPersonal_frm and the
// employee's contextual action, and judges the result on prepared pages, pixels, a printed PDF or
// the docked windows. Each test first inserts its own employee with Empleado, which relies on the
// sector row added in SetUp. Render then draws prepared page 0 at one pixel per page unit, so the
// coordinates in the checks are page coordinates. The report must therefore be prepared before
// Render is called. Windows opened on the way stay docked until TearDown, or a test's own loop,
// closes them.
class Carnet : public TDatabaseTest {
protected:
    void SetUp() override {
        RunStructureCheck();
        RegisterCarnetActions();
        // Empleado puts 'S1' in each employee's SECTOR, and the first test looks for this name,
        // Ventas, on the printed card.
        db.Exec("INSERT INTO SECTORES (UUID, NOMBRE, ESTADO) VALUES ('S1', 'Ventas', 'A')");
    }
    void TearDown() override {
        // TearDown runs before the fixture object is destroyed, so the forms close while it still
        // exists. The cast passes over docked widgets that are not TfrmBase.
        for (QWidget* w : DockedForms())
            if (auto* form = qobject_cast<TfrmBase*>(w)) form->ForceClose();
    }
    // The values are spliced into the SQL text between quotes, so none may contain a single quote.
    // The arg call with four strings replaces them in one pass: a percent mark inside a value is
    // not taken for another placeholder.
    void Empleado(const QString& uuid, const QString& legajo, const QString& nombre, bool foto) {
        // FOTO is the one placeholder without quotes in the statement, because it receives either
        // the bare word NULL or a complete hexadecimal literal such as x'FFD8...'.
        QString blob = "NULL";
        if (foto) {
            // The photo is painted and encoded in memory, so the test depends on no image file.
            // JPEG is lossy, hence the decoded colour need not be exactly 220, 0, 0.
            QImage red(50, 40, QImage::Format_RGB32);
            red.fill(QColor(220, 0, 0));
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            red.save(&buffer, "JPG");
            blob = "x'" + QString::fromLatin1(jpeg.toHex()) + "'";
        }
        db.Exec(
            QString("INSERT INTO EMPLEADOS (UUID, LEGAJO, NOMBRE, SECTOR, FOTO, ACTIVO, ESTADO) VALUES ('%1', '%2', "
                    "'%3', 'S1', %4, 'T', 'A')")
                .arg(uuid, legajo, nombre, blob));
    }
    static QImage Render(TReport& report) {
        QImage image(report.PreparedPages().Page(0).size, QImage::Format_RGB32);
        // A new QImage holds uninitialised memory. Without the white fill, Blank and the dark or
        // light decisions of ReadCode39 would read garbage wherever the page draws nothing.
        image.fill(Qt::white);
        QPainter painter(&image);
        report.PreparedPages().DrawPage(0, painter, image.rect());
        return image;
    }
    static bool Blank(const QImage& image, const QRect& area) {
        // QRect's bottom and right are the last row and column inside it, hence <=. For QRect(92,
        // 188, 104, 98) the loops cover x 92 to 195 and y 188 to 285. The area must lie within the
        // image.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255)) return false;
        return true;
    }
};

TEST_F(Carnet, TheCardsObjectsAtTheirPlacesAndItsBarCode) {
    Empleado("P1", "123", "Ana Gómez", true);
    TfrmPrintPreview* window = ShowCarnet("P1");
    // An ASSERT, since the following lines dereference the window.
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QString("Carnet de Ana Gómez"));
    EXPECT_TRUE(shell.FormCalls().join("|").contains("closable=1"));
    TReport& report = *window->Report();
    EXPECT_EQ(report.Title, QString("Carnet de Ana Gómez"));
    ASSERT_EQ(report.PageCount(), 1);
    // A4 at 96 units an inch: 210 / 25.4 * 96 = 793.7 and 297 / 25.4 * 96 = 1122.5, rounded to 794
    // and 1123.
    EXPECT_EQ(report.PreparedPages().Page(0).size, QSize(794, 1123));
    EXPECT_EQ(window->cmbPaper->currentText(), "A4");

    const QImage image = Render(report);
    // The bar code's place is 168 by 62 at (204, 208), so row 208 + 31 crosses its middle and x
    // 200 to 379 spans it with a light margin, which the reader trims. Other dark pixels within
    // that span would be read as bars.
    EXPECT_EQ(ReadCode39(image, 208 + 31, 200, 380), "E123");
    // the photo fills its frame's width, keeping its proportions
    EXPECT_EQ(QColor(image.pixel(92 + 52, 188 + 20)).red() > 180, true);
    // the card's outline
    EXPECT_LT(qGray(image.pixel(80, 200)), 100);
    // The probe above is on the left edge at x 80, this one on the top edge at y 112.
    EXPECT_LT(qGray(image.pixel(230, 112)), 100);

    // printed: the texts land where the card puts them (96 units = 72 points)
    TFixedPrinters printers;
    // Zero margins let the positions below be compared with the paper's edge without an offset.
    printers.pages[TPrinters::PdfPrinterName()] = {QPageSize(QPageSize::A4), QMarginsF(), 300};
    printers.Install();
    QTemporaryDir dir;
    const QString file = dir.filePath("carnet.pdf");
    QPrinter printer;
    Printers().ConfigureQPrinter(printer, TPrinters::PdfPrinterName(), file);
    ASSERT_TRUE(report.Print(printer, 1, 1));
    ASSERT_TRUE(PdfReadsClean(file));
    // With -bbox, pdftotext gives each word its own element with xMin, yMin, xMax and yMax in
    // points from the page's top left, so label and value are looked up separately.
    const QString bbox = RunTool("pdftotext", {"-bbox", file, "-"}).out;
    struct Place {
        const char* word;
        int left, top;
    };
    for (const Place& p : {Place{"NOMBRE:", 92, 120}, Place{"Ana", 160, 120}, Place{"LEGAJO:", 92, 144},
                           Place{"123", 160, 144}, Place{"SECTOR:", 93, 166}, Place{"Ventas", 160, 166}}) {
        SCOPED_TRACE(p.word);
        // The enclosing > and < demand a whole word. From the match the search goes back to the
        // nearest "<word", which opens the element holding its coordinates.
        const int at = bbox.indexOf(QString(">%1<").arg(QString::fromUtf8(p.word)));
        ASSERT_GE(at, 0) << bbox.toStdString();
        const QString tag = bbox.mid(bbox.lastIndexOf("<word", at), at - bbox.lastIndexOf("<word", at));
        // Skips the name plus two characters, the equals sign and the opening quote, then takes
        // the text up to the closing quote.
        auto attr = [&](const char* name) {
            const int i = tag.indexOf(QString(name) + "=\"");
            return tag.mid(i + int(strlen(name)) + 2).section('"', 0, 0).toDouble();
        };
        EXPECT_NEAR(attr("xMin"), p.left * 0.75, 1.5);
        // Vertically the word only has to stay inside an 18 unit line, with half a point of slack.
        // For Ana at top 120 that is 89.5 to 104 points, while its left edge must be within 1.5 of
        // 160 * 0.75 = 120.
        EXPECT_GE(attr("yMin"), p.top * 0.75 - 0.5);
        EXPECT_LE(attr("yMax"), (p.top + 18) * 0.75 + 0.5);
    }
}

TEST_F(Carnet, WithoutPhotoItsFrameStaysEmpty) {
    Empleado("P2", "7", "Bruno", false);
    TRepPersonal_frm frame;
    ASSERT_TRUE(frame.SetPersonal("P2"));
    EXPECT_TRUE(frame.Valores().foto.isNull());
    // Fills the prepared pages that Render draws from, so it has to follow SetPersonal and precede
    // Render.
    ASSERT_TRUE(frame.Report->PrepareReport());
    const QImage image = Render(*frame.Report);
    EXPECT_TRUE(Blank(image, QRect(92, 188, 104, 98)));
    EXPECT_EQ(ReadCode39(image, 208 + 31, 200, 380), "E7");
    EXPECT_FALSE(frame.SetPersonal("NO-EXISTE"));
}

TEST_F(Carnet, ANumberCode39CannotSayIsWrittenInstead) {
    Empleado("P3", "Ñ12", "Carla", false);
    TRepPersonal_frm frame;
    ASSERT_TRUE(frame.SetPersonal("P3"));
    ASSERT_TRUE(frame.Report->PrepareReport());
    const TPreparedPage& page = frame.Report->PreparedPages().Page(0);
    EXPECT_TRUE(page.bars.empty());
    int numbers = 0;
    for (const TPreparedText& t : page.texts)
        if (t.text == QString("Ñ12")) {
            ++numbers;
            // Left 204 tells the text in the bar code's place from the number's own line, which
            // starts at 160.
            if (t.rect.left() == 204) {
                EXPECT_EQ(t.rect, QRectF(204, 208, 168, 62));
            }
        }
    EXPECT_EQ(numbers, 2);  // its own line and the bar code's place
}

TEST_F(Carnet, TheEmployeesActionDocksTheCard) {
    Empleado("P4", "55", "Diego", false);
    auto personal = SystemObjectFactory().Create<TPersonal>();
    ASSERT_TRUE(personal->LoadObject("P4"));
    TSystemObjectContextualAction* action = personal->GetContextualAction(0);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->Caption, "Imprimir Carnet");
    EXPECT_EQ(action->ShortCaption, "Imprimir");
    EXPECT_TRUE(action->OfferedIn(amBrowse));
    EXPECT_TRUE(action->OfferedIn(amView));
    EXPECT_FALSE(action->OfferedIn(amUpdate));
    db.Manager().OperatorUuid = "ADMIN";  // an administrator
    // Execute also returns 0 when it refuses, as the next test shows, so only the docked window
    // proves that the card opened.
    EXPECT_EQ(action->Execute(personal.get()), 0);
    TfrmPrintPreview* window = nullptr;
    for (QWidget* w : DockedForms())
        if (auto* p = qobject_cast<TfrmPrintPreview*>(w)) window = p;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Carnet de Diego");
    EXPECT_EQ(window->frPreview->PageCount(), 1);
}

// The card's print is guarded by task 101 ("Imprimir Carnet", registered with the
// employees' tasks): the administrators and the holders of the task through an active
// profile print it; anyone else is told and nothing opens.
TEST_F(Carnet, OnlyTheHoldersOfTask101PrintTheCard) {
    Empleado("P5", "56", "Elena", false);
    // Joins the three columns so that one query checks the whole task row, whose ORDEN is the
    // number the action carries in Task.
    EXPECT_EQ(db.Scalar("SELECT TRIM(UUID) || ':' || NOMBRE || ':' || IDENTIFICADOR FROM TAREAS WHERE ORDEN=101"),
              QStringLiteral("EMPLEADO_CARNET:Imprimir Carnet:101"));
    db.Exec("INSERT INTO PERFILES_DE_USUARIOS (UUID, NOMBRE, ESTADO) VALUES ('CARNETS', 'Carnets', 'A')");
    db.Exec("INSERT INTO PERFILES_DE_USUARIOS (UUID, NOMBRE, ESTADO) VALUES ('OTROS', 'Otros', 'A')");
    db.Exec("INSERT INTO PERFILES_TAREAS (UUID_PERFIL, UUID_TAREA, ESTADO) VALUES ('CARNETS', 'EMPLEADO_CARNET', 'A')");
    // ANA gets a live profile with a different task, so having some profile is not enough to
    // print.
    db.Exec("INSERT INTO PERFILES_TAREAS (UUID_PERFIL, UUID_TAREA, ESTADO) VALUES ('OTROS', 'EMPLEADOS', 'A')");
    db.Exec("INSERT INTO USUARIOS_PERFILES (UUID_USUARIO, UUID_PERFIL, ESTADO) VALUES ('PEPE', 'CARNETS', 'A')");
    db.Exec("INSERT INTO USUARIOS_PERFILES (UUID_USUARIO, UUID_PERFIL, ESTADO) VALUES ('ANA', 'OTROS', 'A')");
    // LUIS differs from PEPE only in the link's ESTADO, 'D' instead of 'A', which isolates the
    // effect of a deleted link.
    db.Exec("INSERT INTO USUARIOS_PERFILES (UUID_USUARIO, UUID_PERFIL, ESTADO) VALUES ('LUIS', 'CARNETS', 'D')");
    auto personal = SystemObjectFactory().Create<TPersonal>();
    ASSERT_TRUE(personal->LoadObject("P5"));
    TSystemObjectContextualAction* action = personal->GetContextualAction(0);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->Task, 101);
    const QString refused = QStringLiteral("No tiene permiso para imprimir el carnet de los empleados.");
    const struct {
        const char* user;
        bool prints;
        const char* why;
    } cases[] = {{"ADMIN", true, "an administrator"},
                 {"PEPE", true, "a profile holding the task"},
                 {"ANA", false, "a profile without it"},
                 {"LUIS", false, "a deleted link to the profile"},
                 {"", false, "nobody logged in"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Errors and previews outlive a case. Unless both are cleared, the preview opened for PEPE
        // would still be counted for ANA, who must have none.
        shell.Clear();
        for (QWidget* w : DockedForms())
            if (auto* form = qobject_cast<TfrmBase*>(w)) form->ForceClose();
        db.Manager().OperatorUuid = QString::fromLatin1(c.user);
        EXPECT_EQ(action->Execute(personal.get()), 0);
        int previews = 0;
        for (QWidget* w : DockedForms())
            if (qobject_cast<TfrmPrintPreview*>(w)) ++previews;
        EXPECT_EQ(previews, c.prints ? 1 : 0);
        // The refusal has to appear exactly when no preview may open, so a silent refusal fails,
        // and so does a print that also complains.
        EXPECT_EQ(shell.Errors().contains(refused), !c.prints);
    }
    db.Manager().OperatorUuid.clear();
}

}  // namespace
