#pragma once
// The edit frames of the F.931 run and slip, built in code ("TLiquidacionF931_frm",
// "TReciboSueldoF931_frm").
class QObject;

namespace tarvelo {

class TSystemObject;

QObject* CreateLiquidacionF931Frame(TSystemObject* object);
QObject* CreateReciboSueldoF931Frame(TSystemObject* object);

// Registers both frames once.
void RegisterF931Frames();

}  // namespace tarvelo
