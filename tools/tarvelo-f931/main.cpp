// tarvelo-f931 FILE generar DESDE HASTA [CUIT] | FILE recalcular N | FILE exportar N OUT
// The F.931 actions on the database FILE, opened as the program opens it (the file must
// exist; the structure check makes the tables):
//   generar: a new F.931 run of the company with that CUIT (else the only active one)
//            for DESDE..HASTA (AAAA-MM-DD), generated and saved; prints "NUMERO_F931: n";
//   recalcular: recalculates the active run numbered N as outside a window (saved);
//   exportar: exports that run as from the list window, the dialog answered OUT.
// Progress reports are printed as percentage, tab, text; message boxes as their text.
// Exit codes: 0 done; 1 refused or failed (nothing saved or written); 2 no such database,
// run or company.
#include <QCoreApplication>
#include <QDate>
#include <QString>
#include <cstdio>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Data/SystemData.h"
#include "Platform/Base/DateTime.h"
#include "Platform/Base/HeapPages.h"
#include "Platform/Base/TerminationSignals.h"
#include "Statutory/F931/CaExportacionF931.h"
#include "Statutory/F931/CaRecibosF931.h"
#include "Statutory/F931/LiquidacionF931.h"
#include "runner/ToolRunner.h"

using namespace tarvelo;
using namespace tarvelo::tools;

namespace {

int Usage(const char* message) {
    std::fprintf(stderr,
                 "%s\nUso: tarvelo-f931 ARCHIVO generar DESDE HASTA [CUIT]\n"
                 "     tarvelo-f931 ARCHIVO recalcular NUMERO\n"
                 "     tarvelo-f931 ARCHIVO exportar NUMERO SALIDA\n",
                 message);
    return 1;
}

bool ReadDate(const char* text, TDateTime& value) {
    const QDate d = QDate::fromString(QString::fromLocal8Bit(text), Qt::ISODate);
    if (!d.isValid()) return false;
    value = EncodeDate(d.year(), d.month(), d.day());
    return true;
}

int Generar(int argc, char** argv, TConsoleDialogs& dialogs) {
    TDateTime desde = 0, hasta = 0;
    if (argc < 5 || argc > 6 || !ReadDate(argv[3], desde) || !ReadDate(argv[4], hasta))
        return Usage("Fechas no válidas: use AAAA-MM-DD.");
    auto run = SystemObjectFactory().Create<TLiquidacionF931>();
    run->InitNewObject();
    if (argc == 6) {
        QString empresa;
        if (!ActiveCompanyOfCuit(QString::fromLocal8Bit(argv[5]), empresa))
            return ReadFailed(dialogs, QStringLiteral("la empresa del CUIT ") + QString::fromLocal8Bit(argv[5]));
        if (empresa.isEmpty()) {
            dialogs.Print(QStringLiteral("No hay una empresa activa con el CUIT ") + QString::fromLocal8Bit(argv[5]) +
                          QChar('.'));
            return 2;
        }
        run->GetEmpresa()->SetLinkedUuid(empresa);
    } else {
        run->BeforeShowData();  // the only active company, as a new run's window takes it
        if (dialogs.errors > 0) return 1;
        if (run->GetEmpresa()->GetLinkedUuid().trimmed().isEmpty()) {
            dialogs.Print(QStringLiteral("No hay una única empresa activa: indique su CUIT."));
            return 2;
        }
    }
    run->GetFechaDesde()->SetAsDate(desde);
    run->GetFechaHasta()->SetAsDate(hasta);
    run->OnProgress = PrintProgress;
    TCaRecibosF931Generar().Execute(run.get());
    if (dialogs.errors > 0 || dialogs.interrupted || !ContinueAfterStep("guardado")) return 1;
    if (!run->SaveObject()) {
        dialogs.Print(QStringLiteral("No se pudo guardar la liquidación F931: ") +
                      TSystemDataManager::Global()->LastError());
        return 1;
    }
    dialogs.Print(QStringLiteral("NUMERO_F931: ") + QString::number(run->GetNumeroF931()->GetAsInteger()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    const auto app = StartTool(argv, TToolKind::Console);
    if (argc < 3) return Usage("Faltan argumentos.");
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QString command = QString::fromLocal8Bit(argv[2]);
    if (command == QLatin1String("recalcular") && argc != 4) return Usage("Falta el número de la liquidación F931.");
    if (command == QLatin1String("exportar") && argc != 5) return Usage("Faltan el número y el archivo de salida.");
    if (command != QLatin1String("generar") && command != QLatin1String("recalcular") &&
        command != QLatin1String("exportar"))
        return Usage("Orden desconocida.");

    TConsoleDialogs dialogs;
    if (command == QLatin1String("exportar") && QString::fromLocal8Bit(argv[4]).isEmpty()) {
        dialogs.Print(QStringLiteral("No se indicó el archivo de salida."));
        return 1;
    }
    return RunOnDatabase(file, dialogs, [&] {
        if (command == QLatin1String("generar")) return Generar(argc, argv, dialogs);
        QString uuid;
        if (const int code = FindByNumber(kLiquidacionF931Numerada, QString::fromLocal8Bit(argv[3]), dialogs, uuid);
            code != 0)
            return code;
        auto run = SystemObjectFactory().Create<TLiquidacionF931>();
        if (!run->LoadObject(uuid))
            return ReadFailed(dialogs, QStringLiteral("la liquidación F931 número ") + QString::fromLocal8Bit(argv[3]));
        run->OnProgress = PrintProgress;
        if (command == QLatin1String("recalcular")) {
            TCaRecibosF931Recalcular().Execute(run.get());
        } else {
            dialogs.answer = QString::fromLocal8Bit(argv[4]);
            TCaExportacionF931().Execute(run.get());
        }
        return dialogs.errors > 0 || dialogs.interrupted ? 1 : 0;
    });
}
