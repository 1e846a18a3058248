/*
 * Builds the employee's edit frame: a heading with file number, name and active mark, and seven
 * pages below it. Single values go through TPayrollEditFrame::Add, which takes the property's
 * name, while the list controls are made by hand and named "edt" plus the property. AddPages comes
 * first, because the page size read after it is the reference for anchoring the lists. The object
 * given to the factory is not read, so the layout is the same for each employee.
 */
#include "Payroll/Model/PersonalFrame.h"

#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoDateTime.h"
#include "Framework/Ui/SoImage.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "Payroll/Model/PayrollEditFrame.h"

namespace tarvelo {

void MakeCuitEditor(TsoString* editor) {
    editor->SetEditMode(semMaskEdit);
    // Eleven digits and two dashes make the 13 characters allowed below, so the mask and the
    // length have to change together.
    editor->SetEditMask(QStringLiteral("00-00000000-0"));
    editor->SetMaxLength(13);
    // The key comes by reference and is replaced in place; digits have no upper case and pass
    // unchanged.
    editor->OnKeyPress = [](QObject*, QChar& key) { key = key.toUpper(); };
}

QObject* CreatePersonalFrame(TSystemObject*) {
    auto* f = new TPayrollEditFrame(QStringLiteral("Personal"), 661, 395);
    f->Add<TsoString>(f, QStringLiteral("LEGAJO"), QRect(10, 8, 200, 21), QStringLiteral("&Legajo:"), 120);
    f->Add<TsoString>(f, QStringLiteral("NOMBRE"), QRect(10, 35, 400, 21), QStringLiteral("&Apellido y Nombre:"), 120);
    f->Add<TsoBoolean>(f, QStringLiteral("ACTIVO"), QRect(337, 12, 73, 17), QStringLiteral("Activo:"), 50);
    f->AddPages(QRect(3, 62, 647, 326));
    // Read once the pages have their rectangle; the same size goes to each AnchorAll call below.
    const QSize page = f->PageSize();

    QWidget* personal = f->AddPage(QStringLiteral("pgPersonal"), QStringLiteral("Personal"), 4);
    f->Add<TsoString>(personal, QStringLiteral("DOMICILIO"), QRect(11, 8, 400, 21), QStringLiteral("&Domicilio:"), 120);
    f->Add<TsoDate>(personal, QStringLiteral("FECHA_NACIMIENTO"), QRect(11, 35, 244, 21),
                    QStringLiteral("&Nacimiento:"), 120);
    f->Add<TsoStringCode>(personal, QStringLiteral("SEXO"), QRect(11, 62, 245, 21), QStringLiteral("&Sexo:"), 120);
    f->Add<TsoStringCode>(personal, QStringLiteral("ESTADO_CIVIL"), QRect(11, 89, 245, 21),
                          QStringLiteral("&Estado Civil:"), 120);
    f->Add<TsoStringCode>(personal, QStringLiteral("DOCUMENTO_TIPO"), QRect(11, 117, 245, 21),
                          QStringLiteral("&Tipo de Documento:"), 120);
    f->Add<TsoString>(personal, QStringLiteral("DOCUMENTO_NUMERO"), QRect(11, 144, 245, 21),
                      QStringLiteral("Número de &Documento:"), 120);
    // Add returns the editor it has made, so the mask is put on it in the same step.
    MakeCuitEditor(f->Add<TsoString>(personal, QStringLiteral("CUIL"), QRect(11, 171, 244, 21),
                                     QStringLiteral("&C.U.I.L.:"), 120));
    f->Add<TsoStringCode>(personal, QStringLiteral("NACIONALIDAD"), QRect(11, 198, 245, 21),
                          QStringLiteral("&Nacionalidad:"), 120);
    f->Add<TsoString>(personal, QStringLiteral("EMAIL"), QRect(11, 225, 245, 21), QStringLiteral("&Email:"), 120);
    // With its caption on top, the picture can give the caption its whole width of 329, where the
    // editors beside it use 120.
    f->Add<TsoImage>(personal, QStringLiteral("FOTO"), QRect(262, 35, 329, 245), QStringLiteral("Foto:"), 329, llTop);

    QWidget* familia = f->AddPage(QStringLiteral("pgGrupoFamiliar"), QStringLiteral("Grupo Familiar"), 0);
    // Made without Add, so the object name must be set by hand. Nothing else on this control names
    // its property, so the part after "edt" has to match GRUPO_FAMILIAR exactly.
    auto* grupo = new TsoEmbededList(familia);
    grupo->setObjectName(QStringLiteral("edtGRUPO_FAMILIAR"));
    // This list takes the whole page from its corner; the others start at 18, 43.
    grupo->setGeometry(QRect(QPoint(0, 0), page));
    TPayrollEditFrame::AnchorAll(grupo, page);

    QWidget* cuentas = f->AddPage(QStringLiteral("pgCuentaBancaria"), QStringLiteral("Cuenta Bancaria"), 10);
    // Put in combo-list mode, unlike the linked editors of the page Laboral, which keep the mode
    // they are made with.
    f->Add<TsoLinkedObject>(cuentas, QStringLiteral("CUENTA_PRINCIPAL"), QRect(16, 16, 400, 21),
                            QStringLiteral("Cuenta Principal:"), 100)
        ->SetEditMode(lemComboList);
    auto* listaCuentas = new TsoEmbededList(cuentas);
    listaCuentas->setObjectName(QStringLiteral("edtCUENTA_BANCARIA"));
    listaCuentas->setGeometry(18, 43, 591, 238);
    TPayrollEditFrame::AnchorAll(listaCuentas, page);

    QWidget* laboral = f->AddPage(QStringLiteral("pgLaboral"), QStringLiteral("Laboral"), 6);
    f->Add<TsoDate>(laboral, QStringLiteral("FECHA_INGRESO"), QRect(10, 7, 245, 21), QStringLiteral("&Ingreso:"), 120);
    f->Add<TsoDate>(laboral, QStringLiteral("FECHA_BAJA"), QRect(269, 7, 168, 21), QStringLiteral("&Baja:"), 60);
    const std::pair<const char*, const char*> links[] = {
        {"EMPRESA", "Empresa:"},
        {"ACTIVIDAD", "Actividad:"},
        {"CALIFICACION", "Calificación:"},
        {"TAREA", "&Tarea:"},
        {"SECTOR", "Sector:"},
        {"MODALIDAD", "Modalidad:"},
        {"SINDICATO", "Sindicato:"},
        {"CONDICION", "Condición:"},
        {"SITUACION", "Situación:"},
        {"SINIESTRADO", "Siniestrado:"},
        {"OBRA_SOCIAL", "Obra Social:"},
    };
    // Runs parallel to links: SINDICATO, at index 6, gets the top 193. A new link needs its top at
    // the same position and a higher bound in the loop, where the 11 is written out.
    const int linkTops[] = {34, 58, 85, 112, 139, 166, 193, 220, 247, 274, 301};
    // Property names are plain ASCII, so fromLatin1 is enough for them. The captions hold accents,
    // as in "Calificación", which it would garble, so they are read as UTF-8.
    for (int i = 0; i < 11; ++i)
        f->Add<TsoLinkedObject>(laboral, QString::fromLatin1(links[i].first), QRect(10, linkTops[i], 427, 21),
                                QString::fromUtf8(links[i].second), 120);
    // One row of the right-hand column, for amounts and marks alike. What a whole group shares,
    // such as the left edge 452 and the height, stands in its loop instead.
    struct TAmount {
        const char* property;
        const char* caption;
        int top, width;
    };
    const TAmount amounts[] = {
        {"MNI", "MNI a detraer (Ley 27430):", 7, 271},
        // as wide as the rest of its column: ten pixels fewer cut its amounts
        {"BCD_APORTE_OS_FSR", "BCD Aporte de OS y FSR:", 34, 271},
        {"BCD_CONTRIBUCIONES_OS_FSR", "BCD Contribuciones de OS y FSR:", 61, 271},
        {"BCD_RIESGOS_TRABAJO", "BCD. Ley de Riesgos de Trabajo:", 88, 271},
        {"BCD_APORTE_SEG_SOCIAL", "BCD. de Aporte de Seg. Social", 115, 271},
        {"BCD_CONTRIBS_SEG_SOCIAL", "BCD. de Contribs. de Seg. Social:", 142, 271},
    };
    for (const TAmount& a : amounts)
        f->Add<TsoDouble>(laboral, QString::fromLatin1(a.property), QRect(452, a.top, a.width, 21),
                          QString::fromUtf8(a.caption), 170);
    // The marks go on below the amounts, whose last row ends at 142 + 21 = 163. They are 17 high
    // instead of 21, so their rows are 23 apart, not 27.
    const TAmount marks[] = {
        {"SEGURO_VIDA", "Seguro Colectivo de Vida Obligatorio:", 169, 205},
        {"CORRESPONDE_REDUCCION", "Marca de corresponde reducción:", 192, 205},
        {"TRABAJADOR_CCT", "Marca de trabajador en CCT:", 215, 205},
        {"CONVENCIONADO", "Trabajador convencionado:", 238, 205},
    };
    for (const TAmount& m : marks)
        f->Add<TsoBoolean>(laboral, QString::fromLatin1(m.property), QRect(452, m.top, m.width, 17),
                           QString::fromUtf8(m.caption), 185);

    QWidget* conceptos = f->AddPage(QStringLiteral("pgConceptos"), QStringLiteral("Conceptos"), 3);
    f->Add<TsoDouble>(conceptos, QStringLiteral("SUELDO_BASICO"), QRect(16, 16, 221, 21),
                      QStringLiteral("Sueldo Básico/Jornal:"), 120);
    f->Add<TsoStringCode>(conceptos, QStringLiteral("TIPO_HORARIO"), QRect(243, 16, 200, 21),
                          QStringLiteral("&Tipo Horario:"), 80);
    // Whether the page Ganancias shows depends on this mark, through
    // TPersonal::AplicaGananciasChange; the page itself is built below in either case.
    f->Add<TsoBoolean>(conceptos, QStringLiteral("APLICA_GANANCIAS"), QRect(449, 16, 160, 21),
                       QStringLiteral("Impuesto a las ganancias:"), 140);
    auto* listaConceptos = new TsoEmbededList(conceptos);
    listaConceptos->setObjectName(QStringLiteral("edtCONCEPTOS"));
    // The top of 43 leaves room for the row of editors above, which ends at 16 + 21 = 37.
    listaConceptos->setGeometry(18, 43, 591, 238);
    TPayrollEditFrame::AnchorAll(listaConceptos, page);

    QWidget* variables = f->AddPage(QStringLiteral("pgVariables"), QStringLiteral("Variables"), 11);
    auto* listaVariables = new TsoEmbededList(variables);
    listaVariables->setObjectName(QStringLiteral("edtCONCEPTOS_VARIABLES"));
    listaVariables->setGeometry(18, 43, 591, 238);
    TPayrollEditFrame::AnchorAll(listaVariables, page);

    QWidget* ganancias = f->AddPage(QStringLiteral("pgGanancias"), QStringLiteral("Ganancias"), 8);
    // DEDUCCIONES is a linked list property, not an embedded one, so it gets a TjvObjectList in
    // linked multiselect style in place of the TsoEmbededList that serves the four embedded lists.
    auto* deducciones = new TjvObjectList(ganancias);
    deducciones->setObjectName(QStringLiteral("edtDEDUCCIONES"));
    deducciones->SetStyle(osLinkedMultiselect);
    deducciones->setGeometry(18, 43, 591, 238);
    TPayrollEditFrame::AnchorAll(deducciones, page);
    return f;
}

}  // namespace tarvelo
