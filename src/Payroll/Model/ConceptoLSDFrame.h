#pragma once
// The edit frame of TConceptoLSD (registered as "TConceptoLSD_frm").
class QObject;

namespace tarvelo {

class TSystemObject;

QObject* CreateConceptoLSDFrame(TSystemObject* object);

}  // namespace tarvelo
