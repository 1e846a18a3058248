/*
 * Declares the object of a payroll concept and keeps its edit frame consistent while the user
 * works on it. DeclareProperties adds the fifty properties in a fixed order, which the accessors
 * at the end repeat through the index enum, and attaches the change handlers. A change of TIPO
 * sets which controls can be edited, a change of a contribution flag recomputes the bases, and a
 * change of CODIGO sets the execution order. These handlers return at once when the object has no
 * frame, so values set without one are left as given. CALCULO is checked as a script when it is
 * validated.
 */
#include "Payroll/Model/Concepto.h"

#include "Framework/Core/ObjectFilters.h"
#include "Payroll/Model/CaExportacionConceptos.h"
#include "Payroll/Model/CodeTables.h"
#include "Payroll/Model/ConceptoScriptCheck.h"
#include "Payroll/Model/EditFrameRules.h"
#include "Payroll/Model/ModelSupport.h"
#include "Platform/Script/ScriptBuiltins.h"

namespace tarvelo {

// The initial value of CALCULO, a required column, so a new concept starts with an empty block and
// not with no text.
const QString TConcepto::kDefaultScript = QStringLiteral("begin\nend;");

// The order is binding: DeclareProperties adds the flags in this sequence and the accessors reach
// them by fixed offsets. RIESGO_TRABAJO, for instance, is entry 16 here and iFirstFlag + 16 in
// GetRiesgoTrabajo. The names are also the control names that ApplyTipoRules uses.
const char* const kConceptContributionFlags[17] = {
    "APORTES_SIPA",          "CONTRIBUCIONES_SIPA",          "APORTES_INSSJYP",     "CONTRIBUCIONES_INSSJYP",
    "APORTES_OBRA_SOCIAL",   "CONTRIBUCIONES_OBRA_SOCIAL",   "APORTES_FSR",         "CONTRIBUCIONES_FSR",
    "APORTES_RENATRE",       "CONTRIBUCIONES_RENATRE",       "CONTRIBUCIONES_AAFF", "CONTRIBUCIONES_FNE",
    "APORTES_DIFERENCIALES", "CONTRIBUCIONES_DIFERENCIALES", "APORTES_ESPECIALES",  "CONTRIBUCIONES_ESPECIALES",
    "RIESGO_TRABAJO",
};
// Declared right after the contribution flags, in the order of iMaternidadAnses, iSac and
// iPlusVacacional.
const char* const kConceptThreeFlags[3] = {"MATERNIDAD_ANSES", "SAC", "PLUS_VACACIONAL"};

namespace {

// Declaration indexes.
enum : int {
    // These must match the order of the Add calls in DeclareProperties exactly; a property
    // inserted there needs its entry here, or the later accessors return their neighbours.
    iCodigo = 0,
    iID,
    iDescripcion,
    iEstado,
    iTipo,
    iIncluirEn,
    iUnidad,
    iCodigoLSD,
    iCodigoF931,
    iImprimir,
    iRepetible,
    iOrdenEjecucion,
    iExcluirRecalculoParcial,
    iCalculo,
    iFirstFlag,  // the seventeen contribution flags from here
    // With iFirstFlag at 14 this is 31, after the flags at 14 to 30. The bases then take 35 to 45
    // and the groups 46 to 49.
    iMaternidadAnses = iFirstFlag + 17,
    iSac,
    iPlusVacacional,
    iGanancias,
    iBase1,                 // BASE1 .. BASE11
    iGrupo1 = iBase1 + 11,  // GRUPO1 .. GRUPO4
};

QString BaseName(int k) { return QStringLiteral("BASE") + QString::number(k); }

// The first value is whether the control is enabled, the second whether it is read only; nullopt
// leaves that side of the control as it was.
const TControlState kEnabled{true, std::nullopt};
const TControlState kDisabled{false, std::nullopt};
// Sets both sides, so it also lifts the read-only state an earlier type put on the bases: going
// from R to D makes them editable.
const TControlState kEditable{true, false};
const TControlState kEnabledReadOnly{true, true};

}  // namespace

// Maps a TIPO letter to the state of each group of controls, without touching a frame. It assigns
// the IMPRIMIR state just for G and Q; for the other types that member keeps its initial value.
std::optional<TTipoRule> TipoRuleOf(const QString& tipo) {
    TTipoRule r;
    if (tipo == QLatin1String("R") || tipo == QLatin1String("N")) {
        r.codes = kEnabled;
        r.contributions = r.threeFlags = r.ganancias = kEditable;
        // The bases are shown but not typed here: UpdateBasesFromContributions derives BASE1 to
        // BASE9 from the contribution flags, which these two types can edit.
        r.bases = kEnabledReadOnly;
    } else if (tipo == QLatin1String("D")) {
        // The reverse of R and N: the flags are disabled and the bases are chosen by hand, with
        // KeepSingleBase allowing one at a time. Type C below differs in that GANANCIAS is
        // disabled as well.
        r.codes = kEnabled;
        r.contributions = r.threeFlags = kDisabled;
        r.ganancias = r.bases = kEditable;
    } else if (tipo == QLatin1String("C")) {
        r.codes = kEnabled;
        r.contributions = r.threeFlags = r.ganancias = kDisabled;
        r.bases = kEditable;
    } else if (tipo == QLatin1String("G")) {
        r.codes = kEnabled;
        r.imprimir.readOnly = false;
        r.contributions = r.threeFlags = r.ganancias = r.bases = kDisabled;
    } else if (tipo == QLatin1String("Q")) {
        // The one type that disables the codes and REPETIBLE. It also has IMPRIMIR switched off
        // and then locked.
        r.codes = kDisabled;
        r.clearImprimir = true;
        r.imprimir.readOnly = true;
        r.contributions = r.threeFlags = r.ganancias = r.bases = kDisabled;
    } else {
        // An empty or unknown type gives no rule, and ApplyTipoRules then leaves the controls as
        // they are.
        return std::nullopt;
    }
    return r;
}

// Gives the number a code stands for, or 0 when it is not one. "150" gives 150, while "3000000000"
// fits in CODIGO's ten characters and in 64 bits but exceeds 2147483647, so it gives 0.
qint64 OrdenDeCodigo(const QString& codigo) {
    std::int64_t value = 0;
    // ORDEN_EJECUCION is a 32-bit column
    if (!TryStrToInt(codigo, value) || value < INT32_MIN || value > INT32_MAX) return 0;
    return value;
}

// Defined in this file, which includes ConceptoScriptCheck.h, because destroying the object check_
// owns needs its complete type.
TConcepto::TConcepto() = default;
TConcepto::~TConcepto() = default;

// The sequence of the Add calls fixes the property indexes, including the one made by
// AddEstadoProperty at index 3. The handlers capture this, so they may not be called once the
// object is gone.
void TConcepto::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Concepto");
    TableName = QStringLiteral("CONCEPTOS");
    DisplayFields = QStringLiteral("CODIGO;DESCRIPCION");
    ClassVersion = 13;

    AddStringProperty(QStringLiteral("CODIGO"), 10)->SetRequired(true);
    AddStringProperty(QStringLiteral("ID"), 50)->SetRequired(true);
    AddStringProperty(QStringLiteral("DESCRIPCION"), 100);
    AddEstadoProperty(*this);
    // Letters and texts pair by position: R is Remunerativo, N No Remunerativo, D Deducción, C
    // Contribución, G Ganancias and Q Para Cálculos. The letters are what TipoRuleOf compares, so
    // a new one needs a branch there.
    AddStringCodeProperty(
        QStringLiteral("TIPO"), QStringLiteral("RNDCGQ"),
        {QStringLiteral("Remunerativo"), QStringLiteral("No Remunerativo"), QStringLiteral("Deducción"),
         QStringLiteral("Contribución"), QStringLiteral("Ganancias"), QStringLiteral("Para Cálculos")},
        TValue(QStringLiteral("R")));
    // Eleven letters for eleven texts, again by position. Letters mean something else in each
    // list: S is SAC here but Semanal in UNIDAD, and Q is Primera quincena here but Para Cálculos
    // in TIPO.
    AddStringCodeProperty(
        QStringLiteral("INCLUIR_EN"), QStringLiteral("TZQMHSEVWKO"),
        {QStringLiteral("Todas las liquidaciones"), QStringLiteral("Semanal"), QStringLiteral("Primera quincena"),
         QStringLiteral("Segunda quincena/Mes"), QStringLiteral("Primera o Segunda quincena/Mes"),
         QStringLiteral("SAC"), QStringLiteral("Segunda quincena/Mes o SAC"), QStringLiteral("Vacaciones"),
         QStringLiteral("Segunda quincena/Mes o Vacaciones"),
         QStringLiteral("Primera o Segunda quincena/Mes o Vacaciones"), QStringLiteral("Otras Liquidaciones")},
        TValue(QStringLiteral("T")));
    AddStringCodeProperty(
        QStringLiteral("UNIDAD"), QStringLiteral("$%AMQSDH"),
        {QStringLiteral("Tipo de moneda"), QStringLiteral("Porcentuales"), QStringLiteral("Año"), QStringLiteral("Mes"),
         QStringLiteral("Quincena"), QStringLiteral("Semanal"), QStringLiteral("Días"), QStringLiteral("Horas")},
        TValue(QStringLiteral("$")));
    AddLinkedObjectProperty(QStringLiteral("CODIGO_LSD"), TConceptoLSD::StaticClass());
    AddLinkedObjectProperty(QStringLiteral("CODIGO_F931"), TConceptoF931::StaticClass());
    AddBooleanProperty(QStringLiteral("IMPRIMIR"), TValue(true));
    AddBooleanProperty(QStringLiteral("REPETIBLE"), TValue(false));
    AddIntegerProperty(QStringLiteral("ORDEN_EJECUCION"), 0)->SetRequired(true);
    AddBooleanProperty(QStringLiteral("EXCLUIR_RECALCULO_PARCIAL"), TValue(false));
    TBasicProperty* calculo = AddMemoProperty(QStringLiteral("CALCULO"), TValue(kDefaultScript));
    calculo->SetRequired(true);
    // The validator overwrites the valid flag it is given, so its outcome does not depend on the
    // value passed in.
    calculo->SetOnValidate([this](TSystemProperty* p, bool& valid) { ValidateCalculo(p, valid); });
    // All seventeen share one handler, which recomputes the nine derived bases whichever flag
    // changed.
    for (const char* flag : kConceptContributionFlags)
        AddBooleanProperty(QString::fromLatin1(flag), TValue(false))->SetOnChange([this](TSystemProperty* p) {
            UpdateBasesFromContributions(p);
        });
    for (const char* flag : kConceptThreeFlags) AddBooleanProperty(QString::fromLatin1(flag), TValue(false));
    AddBooleanProperty(QStringLiteral("GANANCIAS"), TValue(false));
    // BASE11 gets the handler too, but KeepSingleBase looks at BASE1 to BASE10 and neither counts
    // nor clears it.
    for (int k = 1; k <= 11; ++k)
        AddBooleanProperty(BaseName(k), TValue(false))->SetOnChange([this](TSystemProperty* p) { KeepSingleBase(p); });
    for (int k = 1; k <= 4; ++k) AddBooleanProperty(QStringLiteral("GRUPO") + QString::number(k), TValue(false));

    // Attached after the whole declaration, when the getters can find their properties by index.
    GetTipo()->SetOnChange([this](TSystemProperty* p) { ApplyTipoRules(p); });
    GetIncluirEn()->SetOnChange([this](TSystemProperty* p) { ApplyIncluirEnRules(p); });
    GetCodigo()->SetOnChange([this](TSystemProperty* p) { CopyCodigoToOrden(p); });

    // Uniqueness is declared for ID and not for CODIGO, so code that needs exactly one concept
    // should not look it up by CODIGO alone.
    AddUnicityConstraint({QStringLiteral("ID")});
    // Goes from the narrowest match to the widest: the exact code, the exact ID, the start of the
    // description, then any part of it.
    AddSearchProperty(QStringLiteral("CODIGO"), smExact);
    AddSearchProperty(QStringLiteral("ID"), smExact);
    AddSearchProperty(QStringLiteral("DESCRIPCION"), smStartsWith);
    AddSearchProperty(QStringLiteral("DESCRIPCION"), smContains);

    // The parameters are built from the properties themselves, so this has to come after their
    // declaration.
    TSystemObjectFilter* general = Filters().AddFilter(QStringLiteral("General"));
    general->AddEqualParam(*GetCodigo(), QStringLiteral("&Código:"), false);
    general->AddContainsParam(*GetDescripcion(), QStringLiteral("&Descripcion:"), false);
    general->AddEqualParam(*GetTipo(), QStringLiteral("&Tipo:"), false);
    general->AddEqualParam(*GetIncluirEn(), QStringLiteral("&Incluir en:"), false);
    general->AddEqualParam(*GetUnidad(), QStringLiteral("&Unidad :"), false);
    Filters().Select(0);
    CanChangeFilter = true;

    AddContextualAction(ActionClass<TCaExportacionConceptos>());
}

// The change handler of TIPO has not necessarily run when a concept is shown, so the rules are
// applied here for the type it already has.
void TConcepto::AfterShowData() {
    TSystemObject::AfterShowData();
    ApplyTipoRules(GetTipo());
}

// Returns the letter, such as "R", and not the text shown for it.
QString TConcepto::TipoText() const { return GetTipo()->GetAsString(); }

// Brings the controls in line with the current type. The property argument is ignored, which lets
// AfterShowData call this directly. BASE11, the groups and the other columns not named here are
// left alone.
void TConcepto::ApplyTipoRules(TSystemProperty*) {
    IEditFrameRules* frame = FrameRules(*this);
    if (!frame) return;
    const std::optional<TTipoRule> rule = TipoRuleOf(TipoText());
    if (!rule) return;
    // Passes on just the sides the rule sets; an empty one causes no call, so the control keeps
    // its state.
    auto apply = [frame](const QString& name, const TControlState& state) {
        if (state.enabled) frame->SetControlEnabled(name, *state.enabled);
        if (state.readOnly) frame->SetControlReadOnly(name, *state.readOnly);
    };
    for (const char* name : {"CODIGO_F931", "CODIGO_LSD", "REPETIBLE"}) apply(QString::fromLatin1(name), rule->codes);
    // For type Q the value is cleared before the control is made read only. As AfterShowData comes
    // through here too, opening a concept of that type also clears it.
    if (rule->clearImprimir) {
        SetShownValue(GetImprimir(), TValue(false));  // also while the frame is being shown
    }
    apply(QStringLiteral("IMPRIMIR"), rule->imprimir);
    for (const char* name : kConceptContributionFlags) apply(QString::fromLatin1(name), rule->contributions);
    // This covers SAC and PLUS_VACACIONAL, which ApplyIncluirEnRules also enables or disables;
    // whichever of the two ran last decides.
    for (const char* name : kConceptThreeFlags) apply(QString::fromLatin1(name), rule->threeFlags);
    apply(QStringLiteral("GANANCIAS"), rule->ganancias);
    for (int k = 1; k <= 10; ++k) apply(BaseName(k), rule->bases);
}

// Narrows two flags by the liquidations the concept is included in, for type R alone; type N is
// left out although TipoRuleOf treats both alike. With "V" both controls are enabled, with "T" SAC
// alone, and with "S" neither.
void TConcepto::ApplyIncluirEnRules(TSystemProperty*) {
    IEditFrameRules* frame = FrameRules(*this);
    if (!frame || TipoText() != QLatin1String("R")) return;
    const QString incluir = GetIncluirEn()->GetAsString();
    const bool sac = incluir != QLatin1String("S");
    const bool plus = incluir == QLatin1String("V");
    frame->SetControlEnabled(QStringLiteral("SAC"), sac);
    frame->SetControlEnabled(QStringLiteral("PLUS_VACACIONAL"), plus);
}

// Each base is the OR of the flags listed for it, entry k - 1 standing for BASEk.
// CONTRIBUCIONES_FSR alone turns on BASE8, and CONTRIBUCIONES_RENATRE alone BASE3.
// APORTES_RENATRE, CONTRIBUCIONES_DIFERENCIALES and CONTRIBUCIONES_ESPECIALES feed no base.
void TConcepto::UpdateBasesFromContributions(TSystemProperty*) {
    if (!FrameRules(*this)) return;
    auto on = [this](const char* name) { return BasicProperty(QString::fromLatin1(name))->GetAsBoolean(); };
    const bool bases[9] = {
        on("APORTES_SIPA"),
        on("CONTRIBUCIONES_SIPA") || on("CONTRIBUCIONES_INSSJYP"),
        on("CONTRIBUCIONES_FNE") || on("CONTRIBUCIONES_AAFF") || on("CONTRIBUCIONES_RENATRE"),
        on("APORTES_OBRA_SOCIAL") || on("APORTES_FSR"),
        on("APORTES_INSSJYP"),
        on("APORTES_DIFERENCIALES"),
        on("APORTES_ESPECIALES"),
        on("CONTRIBUCIONES_OBRA_SOCIAL") || on("CONTRIBUCIONES_FSR"),
        on("RIESGO_TRABAJO"),
    };
    // Writes false as well as true, so clearing the last flag of a base clears the base. BASE10
    // and BASE11 are not derived and keep their values.
    for (int k = 1; k <= 9; ++k) SetShownValue(GetBase(k), TValue(bases[k - 1]));
}

// For types D and C leaves one of BASE1 to BASE10 on. The lowest number wins, not the latest
// change: with BASE3 on, ticking BASE5 clears BASE5 again, while ticking BASE2 keeps it and clears
// BASE3. Types R and N may have several bases on, so they are left out.
void TConcepto::KeepSingleBase(TSystemProperty*) {
    if (!FrameRules(*this)) return;
    const QString tipo = TipoText();
    if (tipo != QLatin1String("D") && tipo != QLatin1String("C")) return;
    int first = 0;
    for (int k = 1; k <= 10 && first == 0; ++k)
        if (GetBase(k)->GetAsBoolean()) first = k;
    // No base at all is allowed, so clearing the last one is accepted.
    if (first == 0) return;
    for (int k = 1; k <= 10; ++k)
        if (k != first) SetShownValue(GetBase(k), TValue(false));
}

// Runs at each change of CODIGO in the frame and replaces an order typed earlier. A code that is
// not a number sets the order to 0.
void TConcepto::CopyCodigoToOrden(TSystemProperty*) {
    if (!FrameRules(*this)) return;
    SetShownValue(GetOrdenEjecucion(), TValue(OrdenDeCodigo(GetCodigo()->GetAsString())));
}

// Checks the script and reports the first failure through the property's message and, where
// possible, the caret.
void TConcepto::ValidateCalculo(TSystemProperty* property, bool& valid) {
    // Set first, so the value stays invalid if the check throws.
    valid = false;
    const QString source = GetCalculo()->GetAsString();
    // Made at the first validation and reused afterwards. It is created before the try block
    // because the catch reads the message from it.
    if (!check_) check_ = std::make_unique<TConceptoScriptCheck>();
    bool passed = false;
    try {
        passed = check_->Check(source);
    } catch (...) {
        // Records the message before passing the exception on, so the property explains the
        // failure to whoever handles it.
        property->SetErrorMessage(check_->Message());
        throw;
    }
    if (passed) {
        valid = true;
        return;
    }
    property->SetErrorMessage(check_->Message());
    // A negative position means the error has no place in the text. Otherwise EditorPosition turns
    // the offset in the source into a position for the CALCULO editor; without a frame the message
    // alone remains.
    if (check_->ErrorPosition() >= 0)
        if (IEditFrameRules* frame = FrameRules(*this))
            frame->SetCaret(QStringLiteral("CALCULO"), EditorPosition(source, check_->ErrorPosition()));
}

// ======================================================================= accessors

TBasicProperty* TConcepto::GetCodigo() const { return DeclaredProperty(*this, iCodigo); }
// These accessors go straight to a declaration index with no search by name, so they work only
// after DeclareProperties.
TBasicProperty* TConcepto::GetID() const { return DeclaredProperty(*this, iID); }
TBasicProperty* TConcepto::GetDescripcion() const { return DeclaredProperty(*this, iDescripcion); }
TStringCodeProperty* TConcepto::GetEstado() const { return DeclaredProperty<TStringCodeProperty>(*this, iEstado); }
TStringCodeProperty* TConcepto::GetTipo() const { return DeclaredProperty<TStringCodeProperty>(*this, iTipo); }
TStringCodeProperty* TConcepto::GetIncluirEn() const {
    return DeclaredProperty<TStringCodeProperty>(*this, iIncluirEn);
}
TStringCodeProperty* TConcepto::GetUnidad() const { return DeclaredProperty<TStringCodeProperty>(*this, iUnidad); }
TLinkedObjectProperty* TConcepto::GetCodigoLSD() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iCodigoLSD);
}
TLinkedObjectProperty* TConcepto::GetCodigoF931() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iCodigoF931);
}
TBasicProperty* TConcepto::GetImprimir() const { return DeclaredProperty(*this, iImprimir); }
TBasicProperty* TConcepto::GetRepetible() const { return DeclaredProperty(*this, iRepetible); }
TIntegerProperty* TConcepto::GetOrdenEjecucion() const {
    return DeclaredProperty<TIntegerProperty>(*this, iOrdenEjecucion);
}
TBasicProperty* TConcepto::GetExcluirRecalculoParcial() const {
    return DeclaredProperty(*this, iExcluirRecalculoParcial);
}
TBasicProperty* TConcepto::GetCalculo() const { return DeclaredProperty(*this, iCalculo); }
// The offsets from here to GetRiesgoTrabajo follow kConceptContributionFlags entry by entry;
// reordering that array means renumbering them.
TBasicProperty* TConcepto::GetAportesSipa() const { return DeclaredProperty(*this, iFirstFlag + 0); }
TBasicProperty* TConcepto::GetContribucionesSipa() const { return DeclaredProperty(*this, iFirstFlag + 1); }
TBasicProperty* TConcepto::GetAportesInssjyp() const { return DeclaredProperty(*this, iFirstFlag + 2); }
TBasicProperty* TConcepto::GetContribucionesInssjyp() const { return DeclaredProperty(*this, iFirstFlag + 3); }
TBasicProperty* TConcepto::GetAportesObraSocial() const { return DeclaredProperty(*this, iFirstFlag + 4); }
TBasicProperty* TConcepto::GetContribucionesObraSocial() const { return DeclaredProperty(*this, iFirstFlag + 5); }
TBasicProperty* TConcepto::GetAportesFsr() const { return DeclaredProperty(*this, iFirstFlag + 6); }
TBasicProperty* TConcepto::GetContribucionesFsr() const { return DeclaredProperty(*this, iFirstFlag + 7); }
TBasicProperty* TConcepto::GetAportesRenatre() const { return DeclaredProperty(*this, iFirstFlag + 8); }
TBasicProperty* TConcepto::GetContribucionesRenatre() const { return DeclaredProperty(*this, iFirstFlag + 9); }
TBasicProperty* TConcepto::GetContribucionesAaff() const { return DeclaredProperty(*this, iFirstFlag + 10); }
TBasicProperty* TConcepto::GetContribucionesFne() const { return DeclaredProperty(*this, iFirstFlag + 11); }
TBasicProperty* TConcepto::GetAportesDiferenciales() const { return DeclaredProperty(*this, iFirstFlag + 12); }
TBasicProperty* TConcepto::GetContribucionesDiferenciales() const { return DeclaredProperty(*this, iFirstFlag + 13); }
TBasicProperty* TConcepto::GetAportesEspeciales() const { return DeclaredProperty(*this, iFirstFlag + 14); }
TBasicProperty* TConcepto::GetContribucionesEspeciales() const { return DeclaredProperty(*this, iFirstFlag + 15); }
TBasicProperty* TConcepto::GetRiesgoTrabajo() const { return DeclaredProperty(*this, iFirstFlag + 16); }
TBasicProperty* TConcepto::GetMaternidadAnses() const { return DeclaredProperty(*this, iMaternidadAnses); }
TBasicProperty* TConcepto::GetSac() const { return DeclaredProperty(*this, iSac); }
TBasicProperty* TConcepto::GetPlusVacacional() const { return DeclaredProperty(*this, iPlusVacacional); }
TBasicProperty* TConcepto::GetGanancias() const { return DeclaredProperty(*this, iGanancias); }
// Counts from 1: BASE1 is index 35 and BASE11 index 45. Without the range check, 0 would return
// GANANCIAS at 34 and 12 would return GRUPO1 at 46.
TBasicProperty* TConcepto::GetBase(int k) const {
    return k >= 1 && k <= 11 ? DeclaredProperty(*this, iBase1 + k - 1) : nullptr;
}
// GRUPO4, at index 49, is the last property declared here, so a larger number has no property to
// return and gives nullptr.
TBasicProperty* TConcepto::GetGrupo(int k) const {
    return k >= 1 && k <= 4 ? DeclaredProperty(*this, iGrupo1 + k - 1) : nullptr;
}

}  // namespace tarvelo
