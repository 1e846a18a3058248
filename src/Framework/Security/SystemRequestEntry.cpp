/*
 * Declares one progress entry of a system request: its period, text, user, progress and the
 * request state that goes with it. The request embeds a list of these entries, and the link field
 * here bears the name that the request passes when it declares that list.
 */
#include "Framework/Security/SystemRequestEntry.h"

#include "Framework/Security/SystemRequest.h"
#include "Framework/Security/Users.h"

namespace tarvelo {

void TSolicitudDeSistemaNovedad::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Novedad de una Solicitud de Sistema");
    TableName = QStringLiteral("SOLICITUD_DE_SISTEMA_NOVEDAD");
    DisplayFields = QStringLiteral("DESCRIPCION");
    ClassVersion = 4;
    AddLinkedObjectProperty(QStringLiteral("SOLICITUD_DE_SISTEMA"), TSolicitudDeSistema::StaticClass());
    AddDateTimeProperty(QStringLiteral("FECHA_INICIO"));
    AddDateTimeProperty(QStringLiteral("FECHA_FIN"));
    AddStringProperty(QStringLiteral("DESCRIPCION"), 2000);
    // The letters are those of the request's ESTADO_SOLICITUD and must stay in step with them,
    // although two captions differ: here P reads "Pendiente" and A reads "Abierto".
    AddStringCodeProperty(QStringLiteral("NUEVO_ESTADO_SOLICITUD"), QStringLiteral("PAEFBD"),
                          {QStringLiteral("Pendiente"), QStringLiteral("Abierto"), QStringLiteral("En Proceso"),
                           QStringLiteral("Finalizado"), QStringLiteral("Anulado por el solicitante"),
                           QStringLiteral("Descartado por Sistemas")},
                          TValue(QStringLiteral("P")));
    AddLinkedObjectProperty(QStringLiteral("USUARIO"), TUsuarios::StaticClass());
    AddIntegerProperty(QStringLiteral("AVANCE"), 0);
    // Hidden as in the request: it marks the entry itself as active or deleted.
    AddStringCodeProperty(QStringLiteral("ESTADO"), QStringLiteral("AD"),
                          {QStringLiteral("Activo"), QStringLiteral("Borrado")}, TValue(QStringLiteral("A")))
        ->Visible = false;
    AddIntegerProperty(QStringLiteral("ORDEN"));
}

}  // namespace tarvelo
