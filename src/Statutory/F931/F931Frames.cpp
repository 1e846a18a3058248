/*
 * Builds the edit frames of the F931 run and of its slip control by control, at fixed pixel
 * positions. Controls name the property they edit as a string, so a misspelt name still compiles.
 * The slip frame keeps the employee above a set of pages, and its longer groups of fields come
 * from small tables walked with a running vertical position. RegisterF931Frames hands the two
 * builder functions to the framework under their frame names; no frame is built until one of them
 * is called.
 */
#include "Statutory/F931/F931Frames.h"

#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoDateTime.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "Payroll/Model/PayrollEditFrame.h"

namespace tarvelo {

QObject* CreateLiquidacionF931Frame(TSystemObject*) {
    auto* f = new TPayrollEditFrame(QStringLiteral("LiquidacionF931"), 640, 340);
    f->Add<TsoDate>(f, QStringLiteral("FECHA_DESDE"), QRect(16, 16, 200, 21), QStringLiteral("Desde:"));
    f->Add<TsoDate>(f, QStringLiteral("FECHA_HASTA"), QRect(222, 16, 200, 21), QStringLiteral("Hasta:"));
    auto* numero =
        f->Add<TsoInteger>(f, QStringLiteral("NUMERO_F931"), QRect(428, 16, 150, 21), QStringLiteral("Número:"), 50);
    // Accepts 1 to 9999999, at most seven digits, and starts at 1, the lowest value allowed.
    numero->SetMinValue(1);
    numero->SetMaxValue(9999999);
    numero->SetIntValue(1);
    f->Add<TsoLinkedObject>(f, QStringLiteral("EMPRESA"), QRect(16, 43, 406, 21), QStringLiteral("Empresa:"));
    // The list fills the rest of the 640 by 340 frame: it ends at x 624 and y 328. Enlarging the
    // rows above means moving its top down and cutting its height by the same amount.
    TPayrollEditFrame::AddEmbeddedList(f, QStringLiteral("edtRECIBOS_F931"), QRect(16, 70, 608, 258), f->size());
    return f;
}

QObject* CreateReciboSueldoF931Frame(TSystemObject*) {
    auto* f = new TPayrollEditFrame(QStringLiteral("ReciboSueldoF931"), 620, 400);
    f->Add<TsoLinkedObject>(f, QStringLiteral("PERSONAL"), QRect(10, 8, 400, 21), QStringLiteral("Empleado:"));
    // The pages start at y 35, below the employee box that ends at 29, and finish at 390 within
    // the frame's 400.
    f->AddPages(QRect(3, 35, 600, 355));
    const int w = 300;

    QWidget* personal = f->AddPage(QStringLiteral("pgPersonal"), QStringLiteral("Personal"), 3);
    f->Add<TsoString>(personal, QStringLiteral("CUIL"), QRect(10, 10, w, 21), QStringLiteral("CUIL::"), 120);
    f->Add<TsoBoolean>(personal, QStringLiteral("CONYUGUE"), QRect(10, 37, w, 21), QStringLiteral("Cónyugue:"), 120);
    f->Add<TsoInteger>(personal, QStringLiteral("HIJOS"), QRect(10, 64, w, 21), QStringLiteral("Hijos:"), 120);

    QWidget* laboral = f->AddPage(QStringLiteral("pgLaboral"), QStringLiteral("Laboral"), 3);
    // One line of a page: the property and its caption. Property names are plain ASCII and are
    // read as Latin-1; captions hold accented letters and must go through fromUtf8, or they would
    // show garbled. The later pages use this type too.
    struct Row {
        const char* property;
        const char* caption;
    };
    // Rows are 27 pixels apart, 21 for the control and 6 of gap. The six links take 10 to 145 and
    // leave top at 172, where the life insurance box goes; the next one sits at 199. Adding a row
    // to the table moves both down by itself.
    int top = 10;
    for (const Row& r :
         {Row{"TIPO_EMPLEADOR", "Tipo de Empleador:"}, Row{"ZONA", "Código de Zona:"}, Row{"CONDICION", "Condición:"},
          Row{"ACTIVIDAD", "Actividad:"}, Row{"MODALIDAD", "Modalidad:"}, Row{"SINIESTRADO", "Siniestrado:"}}) {
        f->Add<TsoLinkedObject>(laboral, QString::fromLatin1(r.property), QRect(10, top, 560, 21),
                                QString::fromUtf8(r.caption), 220);
        top += 27;
    }
    f->Add<TsoBoolean>(laboral, QStringLiteral("SEGURO_VIDA"), QRect(10, top, 560, 21),
                       QStringLiteral("Seguro Colectivo de Vida Obligatorio:"), 220);
    f->Add<TsoBoolean>(laboral, QStringLiteral("CONVENCIONADO"), QRect(10, top + 27, 560, 21),
                       QStringLiteral("Trabajador convencionado:"), 220);

    QWidget* situaciones = f->AddPage(QStringLiteral("pgSituaciones"), QStringLiteral("Situaciones"), 3);
    TPayrollEditFrame::AddLabel(situaciones, QStringLiteral("lblSITUACIONES"), QRect(10, 8, 300, 17),
                                QStringLiteral("Situaciones de Revista"));
    TPayrollEditFrame::AddLabel(situaciones, QStringLiteral("lblDESDE_DIA"), QRect(420, 8, 100, 17),
                                QStringLiteral("Desde día"));
    // Builds the pairs SITUACION1 and DIA1 to SITUACION3 and DIA3 at y 30, 57 and 84. The day
    // boxes carry no caption of their own because the "Desde día" label heads their column at the
    // same x of 420. A fourth pair would land at 111 and overlap DIAS, which is fixed at 120.
    for (int k = 1; k <= 3; ++k) {
        const int y = 30 + (k - 1) * 27;
        f->Add<TsoLinkedObject>(situaciones, QStringLiteral("SITUACION") + QString::number(k), QRect(10, y, 400, 21),
                                QChar('#') + QString::number(k) + QChar(':'), 40);
        f->Add<TsoInteger>(situaciones, QStringLiteral("DIA") + QString::number(k), QRect(420, y, 80, 21), QString(),
                           0);
    }
    f->Add<TsoInteger>(situaciones, QStringLiteral("DIAS"), QRect(10, 120, 200, 21), QStringLiteral("Días:"), 80);
    f->Add<TsoInteger>(situaciones, QStringLiteral("HORAS"), QRect(10, 147, 200, 21), QStringLiteral("Horas:"), 80);
    f->Add<TsoInteger>(situaciones, QStringLiteral("HORAS_EXTRAS"), QRect(10, 174, 200, 21),
                       QStringLiteral("Hs. Extras:"), 80);

    QWidget* haberes = f->AddPage(QStringLiteral("pgHaberesAFIP"), QStringLiteral("Haberes AFIP"), 3);
    // Starts again from the top of a new page; the ten rows run from 10 to 253.
    top = 10;
    for (const Row& r :
         {Row{"SUELDO", "Sueldo:"}, Row{"ADICIONAL_REMUNERATIVO", "Adicional Remunerativo:"},
          Row{"ADICIONAL_NO_REMUNERATIVO", "Adicional No Remunerativo:"},
          Row{"ADICIONAL_ZONA_DESFAVORABLE", "Adicional Zona Desfavorable:"}, Row{"PREMIO", "Premio:"},
          Row{"ADICIONAL_HORAS_EXTRAS", "Hs. Extras:"}, Row{"SAC", "SAC:"}, Row{"VACACIONES", "Vacaciones:"},
          Row{"MATERNIDAD", "Maternidad:"}, Row{"NO_REMUNERATIVO_ART", "No Remunerativo p/ART:"}}) {
        f->Add<TsoDouble>(haberes, QString::fromLatin1(r.property), QRect(10, top, 380, 21),
                          QString::fromUtf8(r.caption), 200);
        top += 27;
    }

    QWidget* remuneraciones = f->AddPage(QStringLiteral("pgRemuneraciones"), QStringLiteral("Remuneraciones"), 3);
    f->Add<TsoDouble>(remuneraciones, QStringLiteral("TOTAL"), QRect(10, 10, 180, 21), QStringLiteral("Total:"), 40);
    // Two columns under and beside the total: numbers 1 to 6 go left in rows 1 to 6, and 7 to 11
    // go right in rows 1 to 5. Number 8, for example, gets column 1 and row 2, so x 210 and y 64.
    // Row 6 ends at y 193, just above the boxes fixed at 200.
    for (int n = 1; n <= 11; ++n) {
        const int column = n <= 6 ? 0 : 1;
        const int row = n <= 6 ? n : n - 6;
        f->Add<TsoDouble>(remuneraciones, QStringLiteral("REMUNERACION") + QString::number(n),
                          QRect(10 + column * 200, 10 + row * 27, 180, 21),
                          QChar('#') + QString::number(n) + QChar(':'), 40);
    }
    // This box and the two below it end at x 390, which leaves 410 to 590 free for the notes.
    f->Add<TsoDouble>(remuneraciones, QStringLiteral("MNI_A_DETRAER"), QRect(10, 200, 380, 21),
                      QStringLiteral("MNI a detraer (Ley 27430):"), 200);
    f->Add<TsoDouble>(remuneraciones, QStringLiteral("AJUSTE_APORTE_DECRETO_561"), QRect(10, 227, 380, 21),
                      QStringLiteral("Ajuste aporte Dec. 561/19:"), 200);
    f->Add<TsoDouble>(remuneraciones, QStringLiteral("INCREMENTO_SALARIAL_DECRETO_14"), QRect(10, 254, 380, 21),
                      QStringLiteral("Increm. Salarial Dec. 14/20:"), 200);
    // each note is two lines of its 30 pixels: wrapped, not cut
    for (TsoLabel* note :
         {TPayrollEditFrame::AddLabel(remuneraciones, QStringLiteral("lblNOTA1"), QRect(410, 200, 180, 30),
                                      QStringLiteral("Rem#4 y Rem#8 no representan haberes, sino la base")),
          TPayrollEditFrame::AddLabel(remuneraciones, QStringLiteral("lblNOTA2"), QRect(410, 230, 180, 30),
                                      QStringLiteral("de calculo a la que se aplico el % de O. Social"))}) {
        note->InnerLabel()->setWordWrap(true);
        note->SetCaption(note->Caption());
    }

    QWidget* obra = f->AddPage(QStringLiteral("pgObraSocial"), QStringLiteral("ObraSocial"), 3);
    f->Add<TsoLinkedObject>(obra, QStringLiteral("OBRA_SOCIAL"), QRect(10, 10, 560, 21), QStringLiteral("Obra Social:"),
                            220);
    f->Add<TsoInteger>(obra, QStringLiteral("ADHERENTES"), QRect(10, 37, 380, 21), QStringLiteral("Adherentes:"), 220);
    // The row after ADHERENTES, which sits at 37; the four amounts follow at 64, 91, 118 and 145.
    top = 64;
    for (const Row& r : {Row{"APORTE_ADICIONAL_OBRA_SOCIAL", "Aporte Adic. Obra Social:"},
                         Row{"CONTRIB_ADICIONAL_OBRA_SOCIAL", "Contrib. Adic. Obra Social:"},
                         Row{"APORTE_ADICIONAL_SEG_SOCIAL", "Aporte Adic. Seg. Social (%):"},
                         Row{"CONTRIB_TAREA_DIF_SEG_SOCIAL", "Contrib. Tarea Dif. Seg. Social:"}}) {
        f->Add<TsoDouble>(obra, QString::fromLatin1(r.property), QRect(10, top, 380, 21), QString::fromUtf8(r.caption),
                          220);
        top += 27;
    }
    return f;
}

// The flag makes further calls do nothing. The names are those of the edited classes with "_frm"
// added, and must change together with whatever looks the frames up.
void RegisterF931Frames() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterFrameClass(QStringLiteral("TLiquidacionF931_frm"), CreateLiquidacionF931Frame);
    RegisterFrameClass(QStringLiteral("TReciboSueldoF931_frm"), CreateReciboSueldoF931Frame);
}

}  // namespace tarvelo
