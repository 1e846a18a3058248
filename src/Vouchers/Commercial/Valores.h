#pragma once
// The money vouchers read from treasury tables: the customer receipt, the supplier payment
// order, the two withholding certificates and the funds movement; and the workshop flow's
// two delivery notes. Each declares a fixed catalogue and loads its layout when made.
#include "Vouchers/Comprobante.h"

namespace tarvelo {

// Each reads the documents the designer's test print looks up in the commercial database.
#define TARVELO_VALORES_CLASS_PRINT(Name)                                                                    \
    class Name : public TComprobante {                                                                       \
    public:                                                                                                  \
        explicit Name(quint8 DbIndex);                                                                       \
        void DefineItems() override;                                                                         \
        bool Print(const QString& Uuid) override;                                                            \
        bool ReadDocuments(const QString& Sql, const std::vector<TFbValue>& Params,                          \
                           const std::function<QString()>& Shown, std::vector<TFbRow>& Rows) const override; \
    };

// The money documents print the document of the given UUID read from the commercial
// database: a new document on the shared job, the layout's free items, the header values
// and the bands; the job is run and the answer is whether it answered 1. Without the
// database, a failed header read or no such document, the operator is told why, nothing
// is printed and the answer is false.
TARVELO_VALORES_CLASS_PRINT(TRecibo)
TARVELO_VALORES_CLASS_PRINT(TOrdenDePago)
TARVELO_VALORES_CLASS_PRINT(TCertificadoRetencionIBBA)
TARVELO_VALORES_CLASS_PRINT(TCertificadoRetencionGanancias)
TARVELO_VALORES_CLASS_PRINT(TMovimientoDeFondos)
// The workshop notes print their document read from the commercial database (BaseComercial.h)
// on a new document of the shared job: the header, and the pieces when the layout shows
// their band. A database that is not configured or fails, or a document that is not there,
// is reported and prints nothing (false).
TARVELO_VALORES_CLASS_PRINT(TRemitoEnvioATaller)
TARVELO_VALORES_CLASS_PRINT(TRemitoEnvioACliente)

#undef TARVELO_VALORES_CLASS_PRINT

}  // namespace tarvelo
