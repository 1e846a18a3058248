#pragma once
// The edit frame of TConvenio (registered as "TConvenio_frm").
class QObject;

namespace tarvelo {

class TSystemObject;

QObject* CreateConvenioFrame(TSystemObject* object);

}  // namespace tarvelo
