/*
 * Builds the edit windows for an LSD run, its slips and the lines of a slip. Each function creates
 * a frame of fixed size and adds editors bound to properties by name, so renaming a property means
 * changing its string here too. Positions are in pixels and mostly advance by 27 a row: an editor
 * 21 high and a gap of 6. RegisterLsdFrames ties each function to the name under which the
 * framework finds it.
 */
#include "Statutory/Lsd/LsdFrames.h"

#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "Payroll/Model/PayrollEditFrame.h"

namespace tarvelo {

namespace {

// Sets both ends of the range together; the callers pass the lowest value first.
void Limits(TsoInteger* editor, int low, int high) {
    editor->SetMinValue(low);
    editor->SetMaxValue(high);
}

// One table entry for editors that differ only in property and caption. Property names are plain
// ASCII and read as Latin-1; captions can hold accents, as in "Condición:", and must be read as
// UTF-8.
struct Row {
    const char* property;
    const char* caption;
};

}  // namespace

QObject* CreateLiquidacionLSDFrame(TSystemObject*) {
    auto* f = new TPayrollEditFrame(QStringLiteral("LiquidacionLSD"), 640, 340);
    f->Add<TsoLinkedObject>(f, QStringLiteral("LIQUIDACION"), QRect(16, 16, 400, 21), QStringLiteral("Liquidación:"));
    auto* numero =
        f->Add<TsoInteger>(f, QStringLiteral("NUMERO_LSD"), QRect(428, 16, 150, 21), QStringLiteral("Número:"), 50);
    Limits(numero, 1, 9999999);
    // Starts the editor at its own minimum, since 0 lies outside the range just set.
    numero->SetIntValue(1);
    f->Add<TsoStringCode>(f, QStringLiteral("FORMA_PAGO"), QRect(16, 43, 400, 21), QStringLiteral("&Forma de pago:"));
    // The name is "edt" plus the property's name. The list leaves 16 at the right (640 - 16 - 608)
    // and 12 below (340 - 70 - 258); a change to the frame's size must be carried over to this
    // rectangle.
    TPayrollEditFrame::AddEmbeddedList(f, QStringLiteral("edtRECIBOS_LSD"), QRect(16, 70, 608, 258), f->size());
    return f;
}

// The employee stays visible above the pages, while the rest of the slip is spread over six of
// them. Editors on a page take coordinates relative to that page, which is why each page starts
// again near 10.
QObject* CreateReciboSueldoLSDFrame(TSystemObject*) {
    auto* f = new TPayrollEditFrame(QStringLiteral("ReciboSueldoLSD"), 620, 400);
    f->Add<TsoLinkedObject>(f, QStringLiteral("PERSONAL"), QRect(10, 8, 400, 21), QStringLiteral("Empleado:"));
    f->AddPages(QRect(3, 35, 600, 355));

    QWidget* personal = f->AddPage(QStringLiteral("pgPersonal"), QStringLiteral("Personal"), 3);
    f->Add<TsoString>(personal, QStringLiteral("CUIL"), QRect(10, 10, 300, 21), QStringLiteral("CUIL:"), 100);
    f->Add<TsoString>(personal, QStringLiteral("LEGAJO"), QRect(10, 37, 300, 21), QStringLiteral("Legajo:"), 100);
    f->Add<TsoString>(personal, QStringLiteral("CBU"), QRect(10, 64, 400, 21), QStringLiteral("CBU:"), 100);
    f->Add<TsoBoolean>(personal, QStringLiteral("CONYUGUE"), QRect(10, 91, 300, 21), QStringLiteral("Cónyugue:"), 100);
    Limits(
        f->Add<TsoInteger>(personal, QStringLiteral("HIJOS"), QRect(10, 118, 200, 21), QStringLiteral("Hijos:"), 100),
        0, 99);

    // two columns: the employer's side on the left, the employee's codes on the right
    QWidget* laboral = f->AddPage(QStringLiteral("pgLaboral"), QStringLiteral("Laboral"), 3);
    // Shared by both columns of this page. After the two rows of the left column it stands at 64,
    // where SEGURO_VIDA begins.
    int top = 10;
    for (const Row& r : {Row{"TIPO_EMPLEADOR", "Tipo de Empleador:"}, Row{"ZONA", "Código de Zona:"}}) {
        f->Add<TsoLinkedObject>(laboral, QString::fromLatin1(r.property), QRect(10, top, 285, 21),
                                QString::fromUtf8(r.caption), 120);
        top += 27;
    }
    f->Add<TsoBoolean>(laboral, QStringLiteral("SEGURO_VIDA"), QRect(10, top, 285, 42),
                       QStringLiteral("Seguro Colectivo de Vida Obligatorio:"), 230);
    // The editor above is 42 high for its long caption, so this one starts 48 further down: 42 and
    // the usual gap of 6, from 64 to 112.
    f->Add<TsoBoolean>(laboral, QStringLiteral("CONVENCIONADO"), QRect(10, top + 48, 285, 21),
                       QStringLiteral("Trabajador convencionado:"), 230);
    // Back to the top for the right column, which begins at 305: the left one ends at 295, and 10
    // stay free.
    top = 10;
    for (const Row& r : {Row{"CONDICION", "Condición:"}, Row{"ACTIVIDAD", "Actividad:"}, Row{"MODALIDAD", "Modalidad:"},
                         Row{"SINIESTRADO", "Siniestrado:"}}) {
        f->Add<TsoLinkedObject>(laboral, QString::fromLatin1(r.property), QRect(305, top, 285, 21),
                                QString::fromUtf8(r.caption), 80);
        top += 27;
    }

    QWidget* situaciones = f->AddPage(QStringLiteral("pgSituaciones"), QStringLiteral("Situaciones"), 3);
    TPayrollEditFrame::AddLabel(situaciones, QStringLiteral("lblSITUACIONES"), QRect(10, 8, 300, 17),
                                QStringLiteral("Situaciones de Revista"));
    TPayrollEditFrame::AddLabel(situaciones, QStringLiteral("lblDESDE_DIA"), QRect(420, 8, 100, 17),
                                QStringLiteral("Desde día"));
    // The counter is part of the property names, SITUACION1 with DIA1 up to SITUACION3 with DIA3,
    // so it has to start at 1. The rows fall at 30, 57 and 84; the last ends at 105, above DIAS at
    // 120.
    for (int k = 1; k <= 3; ++k) {
        const int y = 30 + (k - 1) * 27;
        f->Add<TsoLinkedObject>(situaciones, QStringLiteral("SITUACION") + QString::number(k), QRect(10, y, 400, 21),
                                QChar('#') + QString::number(k) + QChar(':'), 25);
        // 0 is allowed besides the days 1 to 31, so a row can stay without a day. The caption is
        // empty because the label above the column serves all three.
        Limits(f->Add<TsoInteger>(situaciones, QStringLiteral("DIA") + QString::number(k), QRect(420, y, 80, 21),
                                  QString(), 0),
               0, 31);
    }
    Limits(
        f->Add<TsoInteger>(situaciones, QStringLiteral("DIAS"), QRect(10, 120, 200, 21), QStringLiteral("Días:"), 80),
        0, 31);
    // The upper limit is 31 times 24, in step with the 31 allowed for DIAS.
    Limits(
        f->Add<TsoInteger>(situaciones, QStringLiteral("HORAS"), QRect(10, 147, 200, 21), QStringLiteral("Horas:"), 80),
        0, 744);

    QWidget* conceptos = f->AddPage(QStringLiteral("pgConceptos"), QStringLiteral("Conceptos"), 3);
    // The size is asked of the frame so that the list fills the page, less a margin of 4 on every
    // side. It follows the rectangle given to AddPages without a change here.
    const QSize page = f->PageSize();
    TPayrollEditFrame::AddEmbeddedList(conceptos, QStringLiteral("edtCONCEPTOS"),
                                       QRect(4, 4, page.width() - 8, page.height() - 8), page);

    QWidget* remuneraciones = f->AddPage(QStringLiteral("pgRemuneraciones"), QStringLiteral("Remuneraciones"), 3);
    // BRUTO then REMUNERACION1 to 10, three a row: 180 = a 40 label and a 140 editor
    for (int k = 0; k <= 10; ++k) {
        const QString name = k == 0 ? QStringLiteral("BRUTO") : QStringLiteral("REMUNERACION") + QString::number(k);
        const QString caption = k == 0 ? QStringLiteral("Bruto:") : QChar('#') + QString::number(k) + QChar(':');
        // The remainder picks the column and the quotient the row. For k = 5 that is column 2, row
        // 1: x = 390, y = 37. The last, k = 10, lands at x = 200, y = 91 and ends at 112, just
        // above the notes at 120; another row of amounts would run into them.
        f->Add<TsoDouble>(remuneraciones, name, QRect(10 + (k % 3) * 190, 10 + (k / 3) * 27, 180, 21), caption, 40);
    }
    TPayrollEditFrame::AddLabel(remuneraciones, QStringLiteral("lblNOTA1"), QRect(10, 120, 400, 17),
                                QStringLiteral("Rem#4 y Rem#8 no representan haberes, sino la base"));
    TPayrollEditFrame::AddLabel(remuneraciones, QStringLiteral("lblNOTA2"), QRect(10, 137, 400, 17),
                                QStringLiteral("de calculo a la que se aplico el % de O. Social"));
    f->Add<TsoDouble>(remuneraciones, QStringLiteral("MNI_A_DETRAER"), QRect(10, 165, 300, 21),
                      QStringLiteral("MNI a detraer (Ley 27430):"), 140);
    f->Add<TsoDouble>(remuneraciones, QStringLiteral("MATERNIDAD_ANSES"), QRect(10, 192, 300, 21),
                      QStringLiteral("Rem. Maternidad ANSES:"), 140);

    QWidget* obra = f->AddPage(QStringLiteral("pgObraSocial"), QStringLiteral("ObraSocial"), 3);
    f->Add<TsoLinkedObject>(obra, QStringLiteral("OBRA_SOCIAL"), QRect(10, 10, 560, 21), QStringLiteral("Obra Social:"),
                            155);
    Limits(f->Add<TsoInteger>(obra, QStringLiteral("ADHERENTES"), QRect(10, 37, 300, 21), QStringLiteral("Adherentes:"),
                              155),
           0, 99);
    // Continues below ADHERENTES, 27 under its top of 37; the four rows stand at 64, 91, 118 and
    // 145.
    top = 64;
    for (const Row& r : {Row{"APORTE_ADICIONAL_OBRA_SOCIAL", "Aporte Adic. Obra Social:"},
                         Row{"CONTRIB_ADICIONAL_OBRA_SOCIAL", "Contrib. Adic. Obra Social:"},
                         Row{"APORTE_ADICIONAL_SEG_SOCIAL", "Aporte Adic. Seg. Social (%):"},
                         Row{"CONTRIB_TAREA_DIF_SEG_SOCIAL", "Contrib. Tarea Dif. Seg. Social:"}}) {
        f->Add<TsoDouble>(obra, QString::fromLatin1(r.property), QRect(10, top, 380, 21), QString::fromUtf8(r.caption),
                          155);
        top += 27;
    }
    return f;
}

// Here `top` is advanced inside the call, before the rectangle is built, so it holds the position
// of the row last added and not of the next one. Each call uses it once, which keeps the result
// independent of the order in which arguments are evaluated.
QObject* CreateReciboSueldoDetalleLSDFrame(TSystemObject*) {
    auto* f = new TPayrollEditFrame(QStringLiteral("ReciboSueldoDetalleLSD"), 460, 190);
    int top = 10;
    f->Add<TsoLinkedObject>(f, QStringLiteral("CONCEPTO"), QRect(10, top, 430, 21), QStringLiteral("&Concepto:"), 120);
    f->Add<TsoDouble>(f, QStringLiteral("CANTIDAD"), QRect(10, top += 27, 300, 21), QStringLiteral("&Cantidad:"), 120);
    f->Add<TsoStringCode>(f, QStringLiteral("UNIDAD"), QRect(10, top += 27, 300, 21), QStringLiteral("&Unidad:"), 120);
    // Continues from UNIDAD at 64 with 91, 118 and 145. The last row ends at 166 in a frame 190
    // high, so one more would not fit without enlarging it.
    for (const Row& r :
         {Row{"HABERES_REMUNERATIVOS", "&H. Remunerativos: "},
          Row{"HABERES_NO_REMUNERATIVOS", "&H. No Remunerativos: "}, Row{"RETENCIONES", "&Retenciones: "}})
        f->Add<TsoDouble>(f, QString::fromLatin1(r.property), QRect(10, top += 27, 300, 21),
                          QString::fromUtf8(r.caption), 120);
    return f;
}

void RegisterLsdFrames() {
    static bool done = false;
    if (done) return;
    done = true;
    // Each name is that of the object class with "_frm" added, and must follow if the class is
    // renamed. The flag above keeps a repeated call from registering them again.
    RegisterFrameClass(QStringLiteral("TLiquidacionLSD_frm"), CreateLiquidacionLSDFrame);
    RegisterFrameClass(QStringLiteral("TReciboSueldoLSD_frm"), CreateReciboSueldoLSDFrame);
    RegisterFrameClass(QStringLiteral("TReciboSueldoDetalleLSD_frm"), CreateReciboSueldoDetalleLSDFrame);
}

}  // namespace tarvelo
