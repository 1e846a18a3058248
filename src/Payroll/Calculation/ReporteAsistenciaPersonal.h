#pragma once
// The attendance report: for one company and a date range, one row per employee and
// day with up to four valid punches of the day, the hours worked that day, and an empty
// row for every working day without punches.
#include <QString>
#include <vector>

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/SystemObject.h"
#include "Platform/Export/ListPrintLayout.h"

namespace tarvelo {

class TSystemData;

// One row of the report's data.
struct TAsistenciaFila {
    TDateTime Fecha = 0;
    QString Personal;
    QString Fichada[4];  // "hh:nn"
    QString Horas_Dia;   // "hh:nn", empty when nothing was worked
    QString Empresa;
    QString PersonalUuid;
    QString EmpresaUuid;
};

// The report's preview, as the object asks it to show what it gathered.
class IReporteAsistenciaVista {
public:
    virtual ~IReporteAsistenciaVista() = default;
    virtual void MostrarDatos() = 0;
};

class TReporteAsistenciaPersonal : public TSystemObjectReport {
    TARVELO_SYSTEM_OBJECT(TReporteAsistenciaPersonal, TSystemObjectReport)
public:
    ~TReporteAsistenciaPersonal() override;
    void DeclareProperties(TSystemObject* owner) override;
    void AfterFrameCreated() override;
    void BuildReport() override;

    TDateProperty* GetFecha() const;
    TLinkedObjectProperty* GetPersonal() const;
    TLinkedObjectProperty* GetEmpresa() const;
    // The filter's parameters: employee, company, date range.
    TSystemObjectFilterParam* ParametroPersonal() const;
    TSystemObjectFilterParam* ParametroEmpresa() const;
    TSystemObjectFilterParam* ParametroFechas() const;

    // The rows of the last build, sorted by Fecha, Personal, Empresa.
    const std::vector<TAsistenciaFila>& Datos() const { return datos_; }
    const QString& Subtitulo() const { return subtitulo_; }
    // The value of a report variable for the row `fila` (company look-ups use it).
    QString ReportGetValue(const QString& variable, const TAsistenciaFila* fila) const;

    // The printed layout, in report units.
    static TReportPage Layout();
    // The hours of a row: (second - first) + (fourth - third) as "hh:nn"; empty when 0.
    static QString HorasDelDia(const TAsistenciaFila& fila);

private:
    void AgregarDiasSinFichadas(TSystemData& data, const QString& empresa, const QString& personal, TDateTime desde,
                                TDateTime hasta);
    TSystemData* data_ = nullptr;  // the report's unit of work
    std::vector<TAsistenciaFila> datos_;
    QString subtitulo_;
};

}  // namespace tarvelo
