#pragma once
// What the LSD tests share: the classes registered with the program's, a start's
// structure check, rows inserted as the windows and the payroll generation would leave
// them, and slips and lines as text.
#include <QString>
#include <QStringList>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/SqlText.h"
#include "Payroll/Calculation/CalculationSupport.h"
#include "Statutory/Lsd/LiquidacionLsd.h"
#include "Statutory/Lsd/Lsd.h"
#include "Statutory/Lsd/ReciboSueldoDetalleLsd.h"
#include "Statutory/Lsd/ReciboSueldoLsd.h"
#include "support/PayrollRows.h"
#include "support/TestDatabase.h"

namespace tarvelo::test {

inline void RegisterLsdOnce() {
    RegisterCalculationOnce();
    RegisterLsdClasses();
}

inline void RunLsdStructureCheck() {
    RegisterLsdOnce();
    RunStructureCheck();
}

// A property's value as text: links as UUIDs ("-" when empty), NULL, T/F, amounts with 4 decimals.
inline QString PropertyText(TSystemProperty* p) {
    if (auto* link = dynamic_cast<TLinkedObjectProperty*>(p)) {
        const QString text = link->GetLinkedUuid().trimmed();
        return text.isEmpty() ? QStringLiteral("-") : text;
    }
    auto* b = dynamic_cast<TBasicProperty*>(p);
    if (!b) return QString();
    if (b->IsNull()) return QStringLiteral("NULL");
    if (p->Kind == pkBoolean) return b->GetAsBoolean() ? QStringLiteral("T") : QStringLiteral("F");
    if (p->Kind == pkDouble) return QString::number(b->GetAsFloat(), 'f', 4);
    return b->GetAsString();
}

// Every value of a slip but its key, run link and lines: "NAME=value".
inline QString SlipText(TReciboSueldoLSD& slip) {
    QStringList parts;
    for (int i = TReciboSueldoLSD::iPersonal; i < slip.PropertyCount(); ++i) {
        if (i == TReciboSueldoLSD::iConceptos) continue;
        TSystemProperty* p = slip.PropertyByIndex(i);
        parts << p->Name + QChar('=') + PropertyText(p);
    }
    return parts.join(QChar(' '));
}

// The slip's lines: "CONCEPTO CANTIDAD UNIDAD HR HNR RET IMPORTE INDICADOR" each.
inline QStringList LinesText(TReciboSueldoLSD& slip) {
    QStringList lines;
    TEmbededListProperty* list = slip.GetConceptos();
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* line = static_cast<TReciboSueldoDetalleLSD*>(list->GetItem(i));
        QStringList parts;
        for (int k = TReciboSueldoDetalleLSD::iConcepto; k < line->PropertyCount(); ++k)
            if (k != TReciboSueldoDetalleLSD::iEstado) parts << PropertyText(line->PropertyByIndex(k));
        lines << parts.join(QChar(' '));
    }
    return lines;
}

}  // namespace tarvelo::test
