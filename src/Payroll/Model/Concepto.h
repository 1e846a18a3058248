#pragma once
// TConcepto: a pay concept, one line type of a pay slip. Its amount comes from a
// small script (CALCULO) that the payroll calculation runs for every employee; the
// declaration says where the amount goes (TIPO), in which runs it applies, in which
// bases and groups it counts, and which agency codes stand for it. The frame rules
// keep the flags of a type coherent while the concept is edited.
#include <QString>
#include <memory>
#include <optional>

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TConceptoScriptCheck;

// The seventeen contribution flags, in declaration order (RIESGO_TRABAJO last).
extern const char* const kConceptContributionFlags[17];
// The flags whose edit state follows the type besides the seventeen.
extern const char* const kConceptThreeFlags[3];  // MATERNIDAD_ANSES, SAC, PLUS_VACACIONAL

// The state one group of controls takes for a TIPO letter: unset parts are left as
// they are.
struct TControlState {
    std::optional<bool> enabled;
    std::optional<bool> readOnly;
    bool operator==(const TControlState&) const = default;
};

struct TTipoRule {
    TControlState codes;          // CODIGO_F931, CODIGO_LSD, REPETIBLE
    TControlState imprimir;       // IMPRIMIR
    bool clearImprimir = false;   // Q: IMPRIMIR becomes false
    TControlState contributions;  // the seventeen flags
    TControlState threeFlags;     // MATERNIDAD_ANSES, SAC, PLUS_VACACIONAL
    TControlState ganancias;      // GANANCIAS
    TControlState bases;          // BASE1 .. BASE10
};

// The controls' states for a TIPO (R, N, D, C, G, Q); none for any other text.
std::optional<TTipoRule> TipoRuleOf(const QString& tipo);

// The execution order a code gives: the whole number its text denotes (blanks before
// it and a sign allowed), 0 when the text is no whole number or does not fit 32 bits.
qint64 OrdenDeCodigo(const QString& codigo);

class TConcepto : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TConcepto, TSystemObject)
public:
    TConcepto();
    ~TConcepto() override;

    void DeclareProperties(TSystemObject* owner) override;
    void AfterShowData() override;

    // ---- change handlers (act only while the concept has its edit frame)
    void ApplyTipoRules(TSystemProperty* changed);
    void ApplyIncluirEnRules(TSystemProperty* changed);
    void UpdateBasesFromContributions(TSystemProperty* changed);
    void KeepSingleBase(TSystemProperty* changed);
    void CopyCodigoToOrden(TSystemProperty* changed);
    // ---- validator of CALCULO: the script check; the caret goes to the fault when the
    // frame's editor exists.
    void ValidateCalculo(TSystemProperty* property, bool& valid);

    // ---- typed accessors
    TBasicProperty* GetCodigo() const;
    TBasicProperty* GetID() const;
    TBasicProperty* GetDescripcion() const;
    TStringCodeProperty* GetEstado() const;
    TStringCodeProperty* GetTipo() const;
    TStringCodeProperty* GetIncluirEn() const;
    TStringCodeProperty* GetUnidad() const;
    TLinkedObjectProperty* GetCodigoLSD() const;
    TLinkedObjectProperty* GetCodigoF931() const;
    TBasicProperty* GetImprimir() const;
    TBasicProperty* GetRepetible() const;
    TIntegerProperty* GetOrdenEjecucion() const;
    TBasicProperty* GetExcluirRecalculoParcial() const;
    TBasicProperty* GetCalculo() const;
    TBasicProperty* GetAportesSipa() const;
    TBasicProperty* GetContribucionesSipa() const;
    TBasicProperty* GetAportesInssjyp() const;
    TBasicProperty* GetContribucionesInssjyp() const;
    TBasicProperty* GetAportesObraSocial() const;
    TBasicProperty* GetContribucionesObraSocial() const;
    TBasicProperty* GetAportesFsr() const;
    TBasicProperty* GetContribucionesFsr() const;
    TBasicProperty* GetAportesRenatre() const;
    TBasicProperty* GetContribucionesRenatre() const;
    TBasicProperty* GetContribucionesAaff() const;
    TBasicProperty* GetContribucionesFne() const;
    TBasicProperty* GetAportesDiferenciales() const;
    TBasicProperty* GetContribucionesDiferenciales() const;
    TBasicProperty* GetAportesEspeciales() const;
    TBasicProperty* GetContribucionesEspeciales() const;
    TBasicProperty* GetRiesgoTrabajo() const;
    TBasicProperty* GetMaternidadAnses() const;
    TBasicProperty* GetSac() const;
    TBasicProperty* GetPlusVacacional() const;
    TBasicProperty* GetGanancias() const;
    TBasicProperty* GetBase(int k) const;   // BASE1 .. BASE11
    TBasicProperty* GetGrupo(int k) const;  // GRUPO1 .. GRUPO4

    static const QString kDefaultScript;  // "begin", LF, "end;"

private:
    QString TipoText() const;
    std::unique_ptr<TConceptoScriptCheck> check_;
};

}  // namespace tarvelo
