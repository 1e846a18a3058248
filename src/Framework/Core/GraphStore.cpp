/*
 * Holds the process-wide pointer through which the object layer reaches the database, starting
 * with a store that finds nothing.
 */
#include "Framework/Core/GraphStore.h"

namespace tarvelo {

namespace {
class TNullGraphStore : public IGraphStore {
public:
    int LinkedCandidateCount(TLinkedObjectProperty&) override { return 0; }
    void LoadLinkedCandidates(TLinkedObjectProperty&) override {}
    int BagCandidateCount(TLinkedObjectBagProperty&) override { return 0; }
    void LoadBagCandidates(TLinkedObjectBagProperty&) override {}
    void LoadList(TBasicListProperty&, TSystemData*) override {}
    void LoadListCandidates(TBasicListProperty&) override {}
    QString QuickSearch(TSystemObject&, const QString&, const QString&) override { return QString(); }
};
TNullGraphStore g_nullGraphStore;
// Never null, so GraphStore() dereferences it unchecked. An installed store is not owned here and
// must stay alive until another replaces it.
IGraphStore* g_graphStore = &g_nullGraphStore;
}  // namespace

IGraphStore& GraphStore() { return *g_graphStore; }
void SetGraphStore(IGraphStore* store) { g_graphStore = store ? store : &g_nullGraphStore; }

}  // namespace tarvelo
