/*
 * Builds the form in which a pay concept is edited: three identifying fields on top and, below
 * them, pages for general data, the script and the grid of flags. Add makes each field control
 * from its parent widget, the name of the property it stands for, a rectangle and a caption.
 * Rectangles count from the corner of the parent, so those on a page are independent of where the
 * page area lies. In the grid, headings and check boxes are made separately and line up only
 * through their coordinates, so they have to be moved together.
 */
#include "Payroll/Model/ConceptoFrame.h"

#include <QLabel>

#include "Framework/Ui/ScriptEditor.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "Payroll/Model/PayrollEditFrame.h"

namespace tarvelo {

namespace {

// The font is set before adjustSize because the size is worked out from it; in the other order the
// bold text could be cut off. The page owns the label as its Qt parent.
void AddGridLabel(QWidget* page, const char* name, const QString& caption, int left, int top) {
    auto* label = new QLabel(caption, page);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setPointSize(9);
    font.setBold(true);
    label->setFont(font);
    label->move(left, top);
    label->adjustSize();
}

}  // namespace

// The argument has no name because nothing here reads it: the controls are given property names,
// not values.
QObject* CreateConceptoFrame(TSystemObject*) {
    auto* f = new TPayrollEditFrame(QStringLiteral("Concepto"), 661, 395);
    f->Add<TsoString>(f, QStringLiteral("CODIGO"), QRect(17, 11, 175, 21), QStringLiteral("&Código:"));
    f->Add<TsoString>(f, QStringLiteral("ID"), QRect(196, 11, 221, 21), QStringLiteral("ID:"));
    f->Add<TsoString>(f, QStringLiteral("DESCRIPCION"), QRect(17, 38, 400, 21), QStringLiteral("&Descripción:"));
    // The page area starts at 62, just under DESCRIPCION, which ends at 38 + 21 = 59, and ends at
    // 62 + 326 = 388, inside the frame's height of 395.
    f->AddPages(QRect(3, 62, 647, 326));

    QWidget* general = f->AddPage(QStringLiteral("pgGeneral"), QStringLiteral("General"), 0);
    f->Add<TsoStringCode>(general, QStringLiteral("TIPO"), QRect(11, 8, 400, 21), QStringLiteral("&Tipo:"));
    f->Add<TsoStringCode>(general, QStringLiteral("INCLUIR_EN"), QRect(11, 35, 400, 21),
                          QStringLiteral("&Incluir en:"));
    f->Add<TsoStringCode>(general, QStringLiteral("UNIDAD"), QRect(11, 62, 400, 21), QStringLiteral("&Unidad:"));
    f->Add<TsoLinkedObject>(general, QStringLiteral("CODIGO_LSD"), QRect(11, 89, 400, 21),
                            QStringLiteral("&Código LSD:"), 100);
    f->Add<TsoLinkedObject>(general, QStringLiteral("CODIGO_F931"), QRect(11, 116, 400, 21),
                            QStringLiteral("&Código F931:"), 100);
    f->Add<TsoBoolean>(general, QStringLiteral("IMPRIMIR"), QRect(11, 143, 80, 17), QStringLiteral("&Imprimir:"), 60);
    // Ends at 331 + 80 = 411, the same right edge as the wide fields above (11 + 400).
    f->Add<TsoBoolean>(general, QStringLiteral("REPETIBLE"), QRect(331, 143, 80, 17), QStringLiteral("&Repetible:"),
                       60);

    QWidget* calculo = f->AddPage(QStringLiteral("pgCalculo"), QStringLiteral("Calculo"), 6);
    auto* orden = f->Add<TsoInteger>(calculo, QStringLiteral("ORDEN_EJECUCION"), QRect(10, 3, 221, 19),
                                     QStringLiteral("&Orden de ejecución: "), 110);
    orden->SetHilighted(false);
    orden->SetMinValue(0);
    orden->SetMaxValue(0);
    f->Add<TsoBoolean>(calculo, QStringLiteral("EXCLUIR_RECALCULO_PARCIAL"), QRect(468, 3, 160, 17),
                       QStringLiteral("&Excluir de recalculo parcial:"), 140);
    // The editor is created directly and not through Add, so it carries no property name as the
    // other fields do; its object name is what a search among the frame's children can find it by.
    auto* editor = new TScriptEditor(calculo);
    editor->setObjectName(QStringLiteral("edtCALCULO"));
    // The top of 27 leaves room for the row above, where ORDEN_EJECUCION ends at 3 + 19 = 22.
    editor->setGeometry(0, 27, 640, 270);
    TPayrollEditFrame::AnchorAll(editor, f->PageSize());

    QWidget* bases = f->AddPage(QStringLiteral("pgBases"), QStringLiteral("Bases"), 8);
    AddGridLabel(bases, "lblSIPA", QStringLiteral("SIPA"), 122, 21);
    AddGridLabel(bases, "lblINSSJyP", QStringLiteral("INSSJyP"), 162, 21);
    AddGridLabel(bases, "lblOBRA_SOCIAL", QStringLiteral("O. Social"), 225, 21);
    AddGridLabel(bases, "lblFSR", QStringLiteral("FSR"), 288, 21);
    AddGridLabel(bases, "lblRENATRE", QStringLiteral("RENATRE"), 327, 21);
    AddGridLabel(bases, "lblAAFF", QStringLiteral("AAFF"), 391, 21);
    AddGridLabel(bases, "lblFNE", QStringLiteral("FNE"), 435, 21);
    AddGridLabel(bases, "lblDIFERENCIALES", QStringLiteral("Diferenciales"), 467, 21);
    AddGridLabel(bases, "lblESPECIALES", QStringLiteral("Especiales"), 550, 21);
    AddGridLabel(bases, "lblAPORTES", QStringLiteral("Aportes"), 10, 48);
    AddGridLabel(bases, "lblCONTRIBUCIONES", QStringLiteral("Contribuciones"), 10, 75);
    AddGridLabel(bases, "lblRIESGO_TRABAJO", QStringLiteral("Riesgo de Trabajo"), 10, 102);
    AddGridLabel(bases, "lblMATERNIDAD_ANSES", QStringLiteral("Maternidad ANSES"), 10, 129);
    AddGridLabel(bases, "lblSAC", QStringLiteral("SAC"), 10, 156);
    AddGridLabel(bases, "lblPLUS_VACACIONAL", QStringLiteral("Plus vacacional"), 10, 183);
    AddGridLabel(bases, "lblGANANCIAS", QStringLiteral("Ganancias"), 10, 210);
    AddGridLabel(bases, "lblBASES_IMPONIBLES", QStringLiteral("Base Imponible"), 10, 237);
    AddGridLabel(bases, "lblGRUPOS", QStringLiteral("Grupo"), 10, 264);

    // The check boxes in their tab order: down each fund's column, then the singles.
    struct TBox {
        const char* property;
        int left, top;
    };
    // Qt tabs through widgets in the order of their creation unless told otherwise, so moving a
    // row here also moves its tab stop. AAFF and FNE have a box only in the row of contributions
    // (top 76), which leaves their cell in the row of Aportes empty.
    const TBox boxes[] = {
        {"APORTES_SIPA", 130, 49},
        {"CONTRIBUCIONES_SIPA", 130, 76},
        {"APORTES_INSSJYP", 189, 49},
        {"CONTRIBUCIONES_INSSJYP", 189, 76},
        {"APORTES_OBRA_SOCIAL", 251, 49},
        {"CONTRIBUCIONES_OBRA_SOCIAL", 251, 76},
        {"APORTES_FSR", 300, 49},
        {"CONTRIBUCIONES_FSR", 300, 76},
        {"APORTES_RENATRE", 349, 49},
        {"CONTRIBUCIONES_RENATRE", 349, 76},
        {"CONTRIBUCIONES_AAFF", 406, 76},
        {"CONTRIBUCIONES_FNE", 445, 76},
        {"APORTES_DIFERENCIALES", 500, 49},
        {"CONTRIBUCIONES_DIFERENCIALES", 500, 76},
        {"APORTES_ESPECIALES", 578, 49},
        {"CONTRIBUCIONES_ESPECIALES", 578, 76},
        {"RIESGO_TRABAJO", 130, 103},
        {"MATERNIDAD_ANSES", 130, 130},
        {"SAC", 130, 158},
        {"PLUS_VACACIONAL", 130, 185},
        {"GANANCIAS", 130, 212},
    };
    // These boxes have no caption of their own, hence the empty text and the 0; the grid labels
    // above name them by row and column.
    for (const TBox& b : boxes)
        f->Add<TsoBoolean>(bases, QString::fromLatin1(b.property), QRect(b.left, b.top, 15, 17), QString(), 0);
    const int baseLefts[10] = {130, 163, 194, 225, 256, 287, 318, 349, 380, 411};
    for (int k = 1; k <= 10; ++k) {
        // The number is both the end of the property name and the caption: k = 3 gives BASE3 at
        // left 194, captioned 3. The two digits of 10 need more room, so that box is 30 wide
        // instead of 25 and its last argument is 15 instead of 10.
        auto* box = f->Add<TsoBoolean>(bases, QStringLiteral("BASE") + QString::number(k),
                                       QRect(baseLefts[k - 1], 240, k == 10 ? 30 : 25, 17), QString::number(k),
                                       k == 10 ? 15 : 10);
        // The bases start closed to the user. The rules for TIPO hold a state for BASE1 .. BASE10
        // that can change this while the concept is edited, so this is only the initial state.
        box->SetReadOnly(true);
    }
    const int groupLefts[4] = {130, 161, 194, 223};
    // Unlike the bases, the groups are not made read-only here.
    for (int k = 1; k <= 4; ++k)
        f->Add<TsoBoolean>(bases, QStringLiteral("GRUPO") + QString::number(k), QRect(groupLefts[k - 1], 263, 25, 17),
                           QString::number(k), 10);
    return f;
}

}  // namespace tarvelo
