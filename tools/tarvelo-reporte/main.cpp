// tarvelo-reporte FILE asistencia DESDE HASTA OUT.pdf [EMPRESA_CUIT] | FILE carnet LEGAJO OUT.pdf
// Reports of the database FILE prepared by the report engine and exported as the preview
// exports them (a PDF of page pictures):
//   asistencia: the attendance report of the company with that CUIT (else the only
//               active one) from DESDE to HASTA (AAAA-MM-DD);
//   carnet:     the ID card of the active employee with that number.
// The database must exist; OUT must end in ".pdf".
// Exit codes: 0 done; 1 refused or failed (nothing written, an earlier OUT kept); 2 no such
// database, company or employee.
#include <QDate>
#include <QFileInfo>
#include <QString>
#include <cstdio>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectFilters.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Core/SqlText.h"
#include "Payroll/Calculation/ReporteAsistenciaPersonal.h"
#include "Platform/Base/DateTime.h"
#include "Platform/Base/HeapPages.h"
#include "Platform/Base/TerminationSignals.h"
#include "Platform/Report/ExportPack.h"
#include "Platform/Report/Report.h"
#include "Vouchers/RepPersonalFrame.h"
#include "runner/ToolRunner.h"

using namespace tarvelo;
using namespace tarvelo::tools;

namespace {

// Returns 1, the refusal code, so that main can return the call itself; main's checks that use it
// come before the database is opened.
int Usage(const char* message) {
    std::fprintf(stderr,
                 "%s\nUso: tarvelo-reporte ARCHIVO asistencia DESDE HASTA SALIDA.pdf [CUIT_EMPRESA]\n"
                 "     tarvelo-reporte ARCHIVO carnet LEGAJO SALIDA.pdf\n",
                 message);
    return 1;
}

// Leaves `value` untouched on failure. A well-formed date that does not exist, such as 2023-02-30,
// gives an invalid QDate and so false.
bool ReadDate(const char* text, TDateTime& value) {
    const QDate d = QDate::fromString(QString::fromLocal8Bit(text), Qt::ISODate);
    if (!d.isValid()) return false;
    value = EncodeDate(d.year(), d.month(), d.day());
    return true;
}

// The prepared report written to `out` as the preview exports it: whole or not at all.
int Export(TReport& report, const QString& out, TConsoleDialogs& dialogs) {
    // Pages are prepared in memory first; the exporter is created only after the checks below have
    // passed.
    if (!report.PrepareReport()) {
        dialogs.Print(report.LastError());
        return 1;
    }
    // PrepareReport can return true although a query behind it failed, which would leave a report
    // with data missing. The database state and the count of error boxes are therefore tested
    // here, before `out` is touched.
    if (WorkFailedOnDatabase() || dialogs.errors > 0) {
        dialogs.Print(QStringLiteral("No se pudieron leer los datos del reporte: no se escribió nada."));
        return 1;
    }
    if (!ContinueAfterStep("leido")) return 1;
    TExportFR exporter(ErrorMessage);
    exporter.SetReport(&report.PreparedPages());
    // An empty result from ExportToPDF means failure; `out` is printed only after a written file.
    if (exporter.ExportToPDF(out, true, report.Title).isEmpty()) return 1;
    dialogs.Print(out);
    return 0;
}

// Relies on main for the argument count (6 or 7), the order of the dates and the ending of
// argv[5]. With 7 arguments argv[6] is the CUIT.
int Asistencia(int argc, char** argv, TDateTime desde, TDateTime hasta, TConsoleDialogs& dialogs) {
    QString empresa;
    if (argc == 7) {
        // Two outcomes are kept apart: false is a failed read, while true with an empty `empresa`
        // means that no active company matched, which is code 2.
        if (!ActiveCompanyOfCuit(QString::fromLocal8Bit(argv[6]), empresa))
            return ReadFailed(dialogs, QStringLiteral("la empresa del CUIT ") + QString::fromLocal8Bit(argv[6]));
        if (empresa.isEmpty()) {
            dialogs.Print(QStringLiteral("No hay una empresa activa con el CUIT ") + QString::fromLocal8Bit(argv[6]) +
                          QChar('.'));
            return 2;
        }
    } else {
        QString count;
        // The second query runs only when the count is "1". With 0 or 3 active companies the
        // condition is false, `empresa` stays empty and the next test returns 2, so a company is
        // never picked arbitrarily.
        if (!QueryScalar(QStringLiteral("SELECT COUNT(*) FROM EMPRESAS WHERE ESTADO = 'A'"), count) ||
            (count == QLatin1String("1") &&
             !QueryScalar(QStringLiteral("SELECT UUID FROM EMPRESAS WHERE ESTADO = 'A'"), empresa)))
            return ReadFailed(dialogs, QStringLiteral("las empresas"));
        if (count != QLatin1String("1")) {
            dialogs.Print(QStringLiteral("No hay una única empresa activa: indique su CUIT."));
            return 2;
        }
    }
    auto object = SystemObjectFactory().Create<TReporteAsistenciaPersonal>();
    static_cast<TLinkedObjectProperty*>(object->ParametroEmpresa()->GetProperty(0))->SetLinkedUuid(empresa);
    // Property 0 takes the start of the range and property 1 its end; swapping them would undo the
    // order main has checked.
    static_cast<TBasicProperty*>(object->ParametroFechas()->GetProperty(0))->SetAsDate(desde);
    static_cast<TBasicProperty*>(object->ParametroFechas()->GetProperty(1))->SetAsDate(hasta);
    object->GetFrame();
    // Report is read after GetFrame, and the cast gives null both for a missing object and for one
    // of another class, so the test below covers both before BuildReport runs.
    auto* report = qobject_cast<TReport*>(object->Report);
    if (!report) {
        dialogs.Print(QStringLiteral("El reporte de asistencia no está disponible."));
        return 1;
    }
    object->BuildReport();
    report->Title = QStringLiteral("Impresion de ") + object->Caption;
    return Export(*report, QString::fromLocal8Bit(argv[5]), dialogs);
}

// Relies on main having checked for exactly 5 arguments: argv[3] is the number and argv[4] the
// output.
int Carnet(char** argv, TConsoleDialogs& dialogs) {
    const QString legajo = QString::fromLocal8Bit(argv[3]);
    QString uuid;
    // The number is compared as quoted text, since it comes straight from the command line. ORDER
    // BY UUID keeps the order of the rows fixed should several active employees share a number.
    if (!QueryScalar(QStringLiteral("SELECT UUID FROM EMPLEADOS WHERE LEGAJO = ") + SqlQuoted(legajo) +
                         QStringLiteral(" AND ESTADO = 'A' ORDER BY UUID"),
                     uuid))
        return ReadFailed(dialogs, QStringLiteral("el empleado de legajo ") + legajo);
    if (uuid.isEmpty()) {
        dialogs.Print(QStringLiteral("No hay un empleado activo con el legajo ") + legajo + QChar('.'));
        return 2;
    }
    TRepPersonal_frm frame;
    // SetPersonal must succeed before Valores is read for the title. The frame is a local that
    // lives until Export returns, so its Report stays usable throughout.
    if (!frame.SetPersonal(uuid)) return ReadFailed(dialogs, QStringLiteral("el empleado de legajo ") + legajo);
    frame.Report->Title = QStringLiteral("Carnet de ") + frame.Valores().nombre;
    return Export(*frame.Report, QString::fromLocal8Bit(argv[4]), dialogs);
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    // pages are drawn without a screen
    const auto app = StartTool(argv, TToolKind::Drawing);
    // Guards argv[1] and argv[2]; each command then checks its own exact count before reading
    // further.
    if (argc < 3) return Usage("Faltan argumentos.");
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QString command = QString::fromLocal8Bit(argv[2]);
    QString out;
    TDateTime desde = 0, hasta = 0;
    if (command == QLatin1String("asistencia")) {
        // The count includes the program name: 6 is program, FILE, command, two dates and OUT; 7
        // adds the CUIT.
        if (argc != 6 && argc != 7) return Usage("Faltan las fechas o el archivo de salida.");
        if (!ReadDate(argv[3], desde) || !ReadDate(argv[4], hasta)) return Usage("Fechas no válidas: use AAAA-MM-DD.");
        // Equal dates pass, giving a report of a single day.
        if (desde > hasta) return Usage("La fecha DESDE es posterior a HASTA.");
        out = QString::fromLocal8Bit(argv[5]);
    } else if (command == QLatin1String("carnet")) {
        if (argc != 5) return Usage("Faltan el legajo o el archivo de salida.");
        out = QString::fromLocal8Bit(argv[4]);
    } else {
        return Usage("Orden desconocida.");
    }
    // Only the text after the last dot counts, in either case: "mayo.PDF" passes, "mayo.pdf.txt"
    // and "mayo" do not.
    if (QFileInfo(out).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        return Usage("La salida debe ser un archivo .pdf.");
    TConsoleDialogs dialogs;
    // The command is known to be one of the two by now, so anything but asistencia is carnet. The
    // code returned by the lambda is 0, 1 or 2.
    return RunOnDatabase(file, dialogs, [&] {
        return command == QLatin1String("asistencia") ? Asistencia(argc, argv, desde, hasta, dialogs)
                                                      : Carnet(argv, dialogs);
    });
}
