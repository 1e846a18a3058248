#pragma once
// What the LSD tests share: the classes registered with the program's, a start's
// structure check, rows inserted as the windows and the payroll generation would leave
// them, and slips and lines as text.
#include <QHash>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/SqlText.h"
#include "Payroll/Calculation/CalculationSupport.h"
#include "Statutory/Lsd/CaExportacionLsd.h"
#include "Statutory/Lsd/CaRecibosLsd.h"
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

// ---- a run generated and exported

// A run of the payroll run, generated and saved.
inline std::unique_ptr<TLiquidacionLSD> GeneratedRun(const QString& liquidacion) {
    auto run = SystemObjectFactory().Create<TLiquidacionLSD>();
    run->InitNewObject();
    run->GetLiquidacion()->SetLinkedUuid(liquidacion);
    EXPECT_EQ(GenerarRecibosLSD(*run, nullptr, [](const QString&, int) {}), TResultadoLSD::Hecho);
    EXPECT_TRUE(run->SaveObject());
    return run;
}

// The file's registers 03.
inline QStringList Registers03(TLiquidacionLSD& run) {
    TArchivoLSD archivo;
    EXPECT_TRUE(ArmarArchivoLSD(run, archivo));
    for (const QString& fault : archivo.faults)
        EXPECT_FALSE(fault.contains(QStringLiteral("del concepto"))) << fault.toStdString();
    QStringList registers;
    for (const QString& line : archivo.lines)
        if (line.startsWith(QStringLiteral("03"))) registers << line;
    return registers;
}

// By concept code, what follows the code in each register 03.
inline QHash<QString, QString> ByCode(const QStringList& registers) {
    QHash<QString, QString> byCode;
    for (const QString& r : registers) {
        EXPECT_EQ(r.size(), 51) << r.toStdString();
        EXPECT_EQ(r.mid(2, 11), QStringLiteral("20123456786"));
        byCode.insert(r.mid(13, 10), r.mid(23));
    }
    return byCode;
}

}  // namespace tarvelo::test
