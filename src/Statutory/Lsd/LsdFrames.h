#pragma once
// The edit frames of the LSD run, slip and line, built in code ("TLiquidacionLSD_frm",
// "TReciboSueldoLSD_frm", "TReciboSueldoDetalleLSD_frm").
class QObject;

namespace tarvelo {

class TSystemObject;

QObject* CreateLiquidacionLSDFrame(TSystemObject* object);
QObject* CreateReciboSueldoLSDFrame(TSystemObject* object);
QObject* CreateReciboSueldoDetalleLSDFrame(TSystemObject* object);

// Registers the three frames once.
void RegisterLsdFrames();

}  // namespace tarvelo
