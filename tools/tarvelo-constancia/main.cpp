// tarvelo-constancia PAGE
// Reads a saved AFIP registration certificate (the "miBody" frame's page as the server
// sent it) as the registry window does on "Guardar", and prints what it would copy, one
// NAME=value per line in UTF-8: CUIT, NOMBRE, DIRECCION, POSTAL, CIUDAD (the last three
// empty with the general regime's layout, which has none).
// Exit codes: 0 read; 1 not read (the window's message printed), PAGE unreadable or over 32 MB.
#include <QCoreApplication>
#include <cstdio>

#include "Platform/Base/BoundedRead.h"
#include "Platform/Base/FormatSettings.h"
#include "Platform/Base/HeapPages.h"
#include "Platform/Base/ToolArguments.h"
#include "Platform/Base/Translations.h"
#include "Statutory/Registry/ConstanciaAfip.h"

using namespace tarvelo;

namespace {
void Print(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}
}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    TApplicationArguments qt(argv[0]);
    QCoreApplication app(qt.argc, qt.argv);
    UseArgentineLocale();
    InstallQtTranslations();
    const QStringList args = ToolArguments(argc, argv);
    if (args.size() != 1) {
        std::fputs("Uso: tarvelo-constancia PAGINA\n", stderr);
        return 1;
    }
    QByteArray page;
    QString error;
    if (!ReadBoundedFile(args[0], kLimiteDeEntrada, page, error)) {
        Print(error);
        return 1;
    }
    const TConstanciaAfip c = CortarConstancia(LineasDePagina(page));
    if (!c.leida) {
        Print(kConstanciaNoLeida);
        return 1;
    }
    Print(QStringLiteral("CUIT=") + c.cuit);
    Print(QStringLiteral("NOMBRE=") + c.nombre);
    Print(QStringLiteral("DIRECCION=") + c.direccion);
    Print(QStringLiteral("POSTAL=") + c.postal);
    Print(QStringLiteral("CIUDAD=") + c.ciudad);
    return 0;
}
