// Declaring a 40-property class and creating, filling and freeing its objects.
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <vector>

#include "Framework/Core/ObjectFactory.h"
#include "BenchSmoke.h"
#include "Platform/Base/HeapPages.h"

using namespace tarvelo;

namespace {
// The property list has to stay in step with Fill, which reaches the properties by position and
// not by name.
class TCuarentaPropiedades : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TCuarentaPropiedades, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Cuarenta");
        TableName = QStringLiteral("CUARENTA");
        DisplayFields = QStringLiteral("TEXTO_0");
        // Each pass adds one property of each of four kinds, in the order text, integer, double,
        // date, so ten passes give the 40. ESTADO, declared after the loop, is one more.
        for (int i = 0; i < 10; ++i) {
            AddStringProperty(QStringLiteral("TEXTO_%1").arg(i), 50);
            AddIntegerProperty(QStringLiteral("ENTERO_%1").arg(i));
            AddDoubleProperty(QStringLiteral("IMPORTE_%1").arg(i), 3);
            AddDateProperty(QStringLiteral("FECHA_%1").arg(i));
        }
        AddStringCodeProperty(QStringLiteral("ESTADO"), QStringLiteral("AD"),
                              {QStringLiteral("Activo"), QStringLiteral("Borrado")}, TValue(QStringLiteral("A")));
    }
};

// Picks the setter from i % 4, following the cycle in which DeclareProperties adds its kinds. A
// kind added, removed or moved there needs the same change in this switch and in the bound of 40.
void Fill(TSystemObject& o, int n) {
    for (int i = 0; i < 40; ++i) {
        auto* p = static_cast<TBasicProperty*>(o.PropertyByIndex(i));
        switch (i % 4) {
            case 0: p->SetAsString(QStringLiteral("Empleado %1").arg(n)); break;
            case 1: p->SetAsInteger(n + i); break;
            case 2: p->SetAsFloat(n * 1.25 + i); break;
            // The remainder keeps the day number within 45000 to 45364 however large n grows: n =
            // 400 gives 45035.
            case 3: p->SetAsDate(45000 + n % 365); break;
        }
    }
}
}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    QCoreApplication app(argc, argv);
    const bool smoke = tarvelo::bench::IsSmoke(argc, argv);
    const int count = smoke ? 1000 : 100000;
    auto& factory = SystemObjectFactory();

    // Throughput: create, fill, free one at a time.
    const auto t0 = std::chrono::steady_clock::now();
    for (int n = 0; n < count; ++n) {
        // The object is released at the end of each pass, so the measured time includes freeing
        // it.
        auto o = factory.Create<TCuarentaPropiedades>();
        Fill(*o, n);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    // Footprint: keep a batch alive and measure the heap's blocks it takes.
    const int kept = smoke ? 1000 : 10000;
    std::vector<std::unique_ptr<TCuarentaPropiedades>> alive;
    // Reserving before the first heap reading keeps the vector's own array of pointers out of the
    // bytes per object.
    alive.reserve(kept);
    malloc_trim(0);
    const size_t before = mallinfo2().uordblks;
    for (int n = 0; n < kept; ++n) {
        alive.push_back(factory.Create<TCuarentaPropiedades>());
        Fill(*alive.back(), n);
    }
    // Read while `alive` still holds the batch; the difference also includes the strings that Fill
    // allocated.
    const size_t after = mallinfo2().uordblks;

    std::printf("objects created filled and freed: %d\n", count);
    std::printf("objects per second: %.0f\n", count / seconds);
    std::printf("bytes per object: %.0f\n", static_cast<double>(after - before) / kept);
    return 0;
}
