#pragma once
// The money vouchers read from treasury tables: the customer receipt, the supplier payment
// order, the two withholding certificates and the funds movement; and the workshop flow's
// two delivery notes. Each declares a fixed catalogue and loads its layout when made.
#include "Vouchers/Comprobante.h"

namespace tarvelo {

#define TARVELO_VALORES_CLASS(Name)    \
    class Name : public TComprobante {  \
    public:                             \
        explicit Name(quint8 DbIndex);  \
        void DefineItems() override;    \
    };

TARVELO_VALORES_CLASS(TRecibo)
TARVELO_VALORES_CLASS(TOrdenDePago)
TARVELO_VALORES_CLASS(TCertificadoRetencionIBBA)
TARVELO_VALORES_CLASS(TCertificadoRetencionGanancias)
TARVELO_VALORES_CLASS(TMovimientoDeFondos)
TARVELO_VALORES_CLASS(TRemitoEnvioATaller)
TARVELO_VALORES_CLASS(TRemitoEnvioACliente)

#undef TARVELO_VALORES_CLASS

}  // namespace tarvelo
