/*
 * Lays out the edit frame of a family member as one column of twelve editors, each tied to a
 * property by its name. The object given to the factory is not used, so the layout is the same for
 * each member. PERSONAL and ESTADO have no editor here.
 */
#include "Payroll/Model/PersonalFamiliarFrame.h"

#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoDateTime.h"
#include "Payroll/Model/PayrollEditFrame.h"

namespace tarvelo {

QObject* CreatePersonalFamiliarFrame(TSystemObject*) {
    auto* f = new TPayrollEditFrame(QStringLiteral("Personal_Familiar"), 500, 330);
    // Each row shares the left edge 20 and the closing 120; a new row needs both to stay in line
    // with the column.
    f->Add<TsoString>(f, QStringLiteral("NOMBRE"), QRect(20, 8, 457, 21), QStringLiteral("&Nombre:"), 120);
    f->Add<TsoDate>(f, QStringLiteral("COMIENZO_VINCULO"), QRect(20, 35, 220, 21), QStringLiteral("&Comienzo Vínculo:"),
                    120);
    f->Add<TsoDate>(f, QStringLiteral("FIN_VINCULO"), QRect(20, 64, 220, 21), QStringLiteral("&Fin del Vínculo:"), 120);
    f->Add<TsoStringCode>(f, QStringLiteral("DOCUMENTO_TIPO"), QRect(20, 91, 245, 21),
                          QStringLiteral("&Tipo de Documento:"), 120);
    f->Add<TsoString>(f, QStringLiteral("DOCUMENTO_NUMERO"), QRect(20, 118, 245, 21),
                      QStringLiteral("Número de &Documento:"), 120);
    f->Add<TsoStringCode>(f, QStringLiteral("PARENTEZCO"), QRect(20, 145, 245, 21), QStringLiteral("&Parentezco:"),
                          120);
    f->Add<TsoBoolean>(f, QStringLiteral("A_CARGO"), QRect(20, 172, 135, 17), QStringLiteral("A &Cargo:"), 120);
    f->Add<TsoBoolean>(f, QStringLiteral("ESCOLARIZADO"), QRect(20, 196, 135, 17), QStringLiteral("&Escolarizado:"),
                       120);
    f->Add<TsoBoolean>(f, QStringLiteral("DISCAPACITADO"), QRect(20, 219, 135, 17), QStringLiteral("&Discapacitado:"),
                       120);
    // A change of the percentage at the foot of the frame ticks this box, through
    // TPersonal_Familiar::AdicionalObraSocialChange.
    f->Add<TsoBoolean>(f, QStringLiteral("ADHERENTE"), QRect(20, 242, 135, 17), QStringLiteral("&Adherente:"), 120);
    f->Add<TsoBoolean>(f, QStringLiteral("IMPRIME_LIBRO_LEY"), QRect(20, 265, 135, 17),
                       QStringLiteral("&Imprime Libro de Ley:"), 120);
    f->Add<TsoDouble>(f, QStringLiteral("ADICIONAL_OBRA_SOCIAL"), QRect(20, 295, 245, 21),
                      QStringLiteral("&Adicional O. Social (%):"), 120);
    // No parent is given to the frame here, so its lifetime is in the caller's hands.
    return f;
}

}  // namespace tarvelo
