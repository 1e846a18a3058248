/*
 * Exports pay concepts to a text file for the tax agency. Execute asks for a destination, runs
 * kConceptListQuery, turns each row into a line with ConceptListLine and, once the data scope has
 * ended, writes the lines through WriteConceptListFile. The query's column order, the enum and
 * kColumns must agree, because fields are read by index. A cancelled dialog, a failed query or a
 * failed write ends the run early, still with the result 0.
 */
#include "Payroll/Model/CaExportacionConceptos.h"

#include <QDir>

#include "Framework/Core/ShellServices.h"
#include "Framework/Data/SystemData.h"
#include "Platform/Base/Clock.h"
#include "Platform/Base/FileWriter.h"

namespace tarvelo {

// The inner join leaves out a concept whose CODIGO_LSD matches no row of CONCEPTOS_LSD. Types C
// and Q and states other than A are left out too, and so is a null TIPO, since a comparison with
// null is not true in SQL.
const QString kConceptListQuery = QStringLiteral(
    "SELECT CLSD.CODIGO, C.CODIGO, C.DESCRIPCION, C.REPETIBLE, C.APORTES_SIPA, C.CONTRIBUCIONES_SIPA,  "
    "C.APORTES_INSSJYP, C.CONTRIBUCIONES_INSSJYP, C.APORTES_OBRA_SOCIAL, C.CONTRIBUCIONES_OBRA_SOCIAL, "
    "C.APORTES_FSR, C.CONTRIBUCIONES_FSR, C.APORTES_RENATRE, C.CONTRIBUCIONES_RENATRE, C.CONTRIBUCIONES_AAFF, "
    "C.CONTRIBUCIONES_FNE, C.RIESGO_TRABAJO, C.APORTES_DIFERENCIALES, C.APORTES_ESPECIALES FROM CONCEPTOS C "
    "INNER JOIN CONCEPTOS_LSD CLSD ON (C.CODIGO_LSD=CLSD.UUID) WHERE C.ESTADO='A'  AND C.TIPO <> 'C'  AND "
    "C.TIPO <> 'Q' ORDER BY C.CODIGO");

namespace {

constexpr int kColumns = 19;

// Column indexes of the query.
enum : int {
    // Two of the selected columns are called CODIGO, so the position tells them apart where the
    // name could not.
    cLsd = 0,
    cCodigo,
    cDescripcion,
    cRepetible,
    cAportesSipa,
    cContribucionesSipa,
    cAportesInssjyp,
    cContribucionesInssjyp,
    cAportesObraSocial,
    cContribucionesObraSocial,
    cAportesFsr,
    cContribucionesFsr,
    cAportesRenatre,
    cContribucionesRenatre,
    cContribucionesAaff,
    cContribucionesFne,
    cRiesgoTrabajo,
    cAportesDiferenciales,
    cAportesEspeciales,
};

QString Mark(const QString& stored) { return stored == QLatin1String("T") ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

QString ConceptListLine(const QStringList& columns) {
    // value() gives an empty text past the end of the list, so a short list yields 0 marks instead
    // of an out-of-range access.
    auto col = [&](int i) { return columns.value(i); };
    QString line = col(cLsd);
    // The padding calls do not cut: code 125 becomes 0000000125, while a code over 10 characters
    // or a description over 150 would push the later fields to the right.
    line += col(cCodigo).rightJustified(10, QChar('0'));
    line += col(cDescripcion).leftJustified(150, QChar(' '));
    for (int i :
         {cRepetible, cAportesSipa, cContribucionesSipa, cAportesInssjyp, cContribucionesInssjyp, cAportesObraSocial,
          cContribucionesObraSocial, cAportesFsr, cContribucionesFsr, cAportesRenatre, cContribucionesRenatre})
        line += Mark(col(i));
    line += QChar(' ') + Mark(col(cContribucionesAaff));
    line += QChar(' ') + Mark(col(cContribucionesFne));
    line += QChar(' ') + Mark(col(cRiesgoTrabajo)) + Mark(col(cAportesDiferenciales));
    line += QChar(' ') + Mark(col(cAportesEspeciales));
    // What follows the LSD code adds up to 10 + 150 + 11 + 9 + 9 = 189 characters when nothing
    // exceeds its width.
    line += QStringLiteral("00000000 ");
    return line;
}

QString ConceptListFileName(const QString& chosen) {
    const qsizetype slash = chosen.lastIndexOf(QChar('/'));
    const qsizetype dot = chosen.lastIndexOf(QChar('.'));
    // A dot counts as an extension only after the last slash: list.txt gives list_1.txt, and
    // a.b/list, whose dot is in the folder, gives a.b/list_1.txt.
    const QString base = dot > slash ? chosen.left(dot) : chosen;
    return base + QStringLiteral("_1.txt");
}

bool WriteConceptListFile(const QString& path, const QStringList& lines, QString& error) {
    QString reason;
    if (!WriteLatin1Lines(path, lines, reason)) {
        error = QStringLiteral("No se pudo grabar el archivo ") + QDir::toNativeSeparators(path) +
                QStringLiteral(": ") + reason +
                QStringLiteral(".\rVerifique que la carpeta exista y que tenga permiso para escribir en ella.");
        return false;
    }
    return true;
}

TCaExportacionConceptos::TCaExportacionConceptos() {
    Caption = QStringLiteral("Exportar TXT Conceptos AFIP");
    ShortCaption = QStringLiteral("Exportar");
    Image16 = QStringLiteral("CAEXPORTACIONCONCEPTOS");
}

int TCaExportacionConceptos::Execute(TSystemObject*) {
    QString fileName = QStringLiteral("CONCEPTOS_AFIP_") +
                       FormatDateTime(QStringLiteral("yyyy_mm_dd"), TClock::Today()) + QStringLiteral(".txt");
    if (!AskSaveFileName(QStringLiteral("Seleccione el Destino"), QStringLiteral("TXT"), fileName)) return 0;

    QStringList lines;
    {
        TDataScope scope(nullptr);
        if (!scope) return 0;
        TSystemData& data = *scope;
        if (data.OpenDts(0, kConceptListQuery)) {
            TSystemDataSet& rows = data.GetDataSet(0);
            for (rows.First(); !rows.Eof(); rows.Next()) {
                QStringList columns;
                for (int i = 0; i < kColumns; ++i) columns << rows.FieldAsString(i);
                lines << ConceptListLine(columns);
            }
        } else {
            // the data layer has shown what failed; a file of nothing would read as a success
            data.CloseDataSet(0);
            return 0;
        }
        data.CloseDataSet(0);
    }
    if (!lines.isEmpty()) {
        QString error;
        if (!WriteConceptListFile(ConceptListFileName(fileName), lines, error)) {
            ErrorMessage(error);
            return 0;
        }
    }
    InfoMessage(QStringLiteral("Se completó la exportación con éxito."));
    return 0;
}

}  // namespace tarvelo
