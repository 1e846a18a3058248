#pragma once
// Small business classes the core tests declare.
#include <QStringList>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/SystemObject.h"

namespace tarvelo::test {

// Every scalar and binary kind, in a known order.
class TTodosLosTipos : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TTodosLosTipos, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Todos los Tipos");
        TableName = QStringLiteral("TODOS_LOS_TIPOS");
        DisplayFields = QStringLiteral("CODIGO;DESCRIPCION");
        AddIntegerProperty("CANTIDAD");
        AddStringProperty("CODIGO", 10);
        AddDoubleProperty("IMPORTE", 3);
        AddBooleanProperty("ACTIVO", TValue(true));
        AddDateProperty("FECHA_INGRESO");
        AddDateTimeProperty("MOMENTO");
        AddMemoProperty("NOTAS");
        AddStringCodeProperty("ESTADO", "AD", {"Activo", "Borrado"}, TValue("A"));
        AddTimeProperty("HORA");
        AddImageProperty("FOTO");
        AddBinaryProperty("DATOS");
        AddStringProperty("DESCRIPCION", 100);
        PropertyByName("ESTADO")->Visible = false;
        PropertyByName("CODIGO")->SetRequired(true);
        AddSearchProperty("CODIGO", smExact);
        AddSearchProperty("codigo", smStartsWith);  // the same column: one index
        AddSearchProperty("DESCRIPCION", smContains);
        AddSearchProperty("NOTAS", smContains);  // a memo gets no index
    }
};

}  // namespace tarvelo::test
