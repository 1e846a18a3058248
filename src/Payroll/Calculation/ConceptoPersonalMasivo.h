#pragma once
// Giving one pay concept to many employees of a company at once, or taking it away:
// one process object whose two classes differ only in their texts, their permission
// task and the work step. The operator ticks employees of the listed company; the work
// is all or nothing.
#include <QString>
#include <vector>

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TSystemData;

// What tells the twins apart.
struct TConceptoMasivoTextos {
    QString caption;
    QString frameName;
    QString titulo;       // the title strip
    QString sinConcepto;  // no concept chosen
    QString sinMarcas;    // nothing ticked
    QString completado;   // done
    int tarea = 0;
    QString claveTarea;
};

// One listed employee: an item of the frame's check list, in the same order.
struct TEmpleadoListado {
    QString uuid;
    QString texto;  // LEGAJO " - " NOMBRE
    bool marcado = false;
};

// The check list of the frame, as the object asks it to follow its items.
class IEmpleadosListados {
public:
    virtual ~IEmpleadosListados() = default;
    virtual void ListadoCambiado() = 0;  // items or ticks changed
    virtual void SetListadoHabilitado(bool enabled) = 0;
    virtual void SetTitulo(const QString& text) = 0;
};

class TConceptoPersonalMasivo : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TConceptoPersonalMasivo, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    void UpgradeData(int storedVersion) override;
    void BeforeShowData() override;
    void AfterShowData() override;
    void AfterFrameCreated() override;
    int Execute() override;

    virtual const TConceptoMasivoTextos& Textos() const;

    TLinkedObjectProperty* GetConcepto() const;
    TLinkedObjectProperty* GetEmpresa() const;
    TStringCodeProperty* GetEstado() const;

    // ---- the listed employees (kept until the company changes or the object is freed)
    const std::vector<TEmpleadoListado>& Listado() const { return listado_; }
    void CargarEmpleados();  // the active employees of EMPRESA, by LEGAJO as text
    void SetMarcado(int index, bool marcado);
    int Marcados() const;
    void btnTodosClick();
    void btnNingunoClick();
    void btnInvertirClick();
    void btnDiasClick();   // also ticks those whose TIPO_HORARIO is 'D'
    void btnHorasClick();  // also ticks those whose TIPO_HORARIO is 'H'

protected:
    // The second part of the work, on the ticked keys, inside `data`'s transaction;
    // false when it failed (the caller rolls back and tells). Each twin has its own.
    virtual bool Aplicar(TSystemData& data, const QStringList& personal, const QString& concepto);

private:
    IEmpleadosListados* Vista() const;
    void MarcarPorTipoHorario(const QString& tipo);
    std::vector<TEmpleadoListado> listado_;
};

class TAgregadoDeConceptoPersonal : public TConceptoPersonalMasivo {
    TARVELO_SYSTEM_OBJECT(TAgregadoDeConceptoPersonal, TConceptoPersonalMasivo)
public:
    const TConceptoMasivoTextos& Textos() const override;

protected:
    bool Aplicar(TSystemData& data, const QStringList& personal, const QString& concepto) override;
};

class TBorradoDeConceptoPersonal : public TConceptoPersonalMasivo {
    TARVELO_SYSTEM_OBJECT(TBorradoDeConceptoPersonal, TConceptoPersonalMasivo)
public:
    const TConceptoMasivoTextos& Textos() const override;

protected:
    bool Aplicar(TSystemData& data, const QStringList& personal, const QString& concepto) override;
};

}  // namespace tarvelo
