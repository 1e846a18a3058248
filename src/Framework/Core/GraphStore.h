#pragma once
// What references, lists and searches need of the database. The data layer installs
// the real store; until then nothing is read (counts are 0, lists stay empty).
#include <QString>

namespace tarvelo {

class TSystemObject;
class TSystemData;
class TLinkedObjectProperty;
class TLinkedObjectBagProperty;
class TBasicListProperty;

class IGraphStore {
public:
    virtual ~IGraphStore() = default;
    // Candidates of a reference: the number of selectable targets and their (UUID, text).
    virtual int LinkedCandidateCount(TLinkedObjectProperty& property) = 0;
    virtual void LoadLinkedCandidates(TLinkedObjectProperty& property) = 0;
    virtual int BagCandidateCount(TLinkedObjectBagProperty& property) = 0;
    virtual void LoadBagCandidates(TLinkedObjectBagProperty& property) = 0;
    // Reads the items of a list of the owner's UUID (link rows or item rows).
    virtual void LoadList(TBasicListProperty& list, TSystemData* data) = 0;
    // Objects that may be chosen in check-list editing.
    virtual void LoadListCandidates(TBasicListProperty& list) = 0;
    // The UUID of the single object the text finds through the class's search properties.
    virtual QString QuickSearch(TSystemObject& object, const QString& text, const QString& condition) = 0;
};

IGraphStore& GraphStore();
void SetGraphStore(IGraphStore* store);  // nullptr restores the one that reads nothing

}  // namespace tarvelo
