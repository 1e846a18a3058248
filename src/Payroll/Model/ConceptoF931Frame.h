#pragma once
// The edit frame of TConceptoF931 (registered as "TConceptoF931_frm").
class QObject;

namespace tarvelo {

class TSystemObject;

QObject* CreateConceptoF931Frame(TSystemObject* object);

}  // namespace tarvelo
