#pragma once
// The named filters a class offers above its browse grid.
#include <QString>
#include <memory>
#include <vector>

namespace tarvelo {

class TSystemObject;
class TSystemObjectFilters;

class TSystemObjectFilter {
public:
    explicit TSystemObjectFilter(TSystemObjectFilters* owner) : owner_(owner) {}
    virtual ~TSystemObjectFilter() = default;
    TSystemObjectFilters* Owner() const { return owner_; }
    QString Caption;

private:
    TSystemObjectFilters* owner_;
};

class TSystemObjectFilters {
public:
    explicit TSystemObjectFilters(TSystemObject* owner) : owner_(owner) {}
    virtual ~TSystemObjectFilters() = default;
    TSystemObject* Owner() const { return owner_; }

    TSystemObjectFilter* AddFilter(const QString& caption);
    int Count() const { return static_cast<int>(filters_.size()); }
    TSystemObjectFilter* Filter(int index) const;
    int SelectedIndex() const { return selected_; }
    void Select(int index);
    void Move(int from, int to);
    bool WaitForFilter = false;

private:
    TSystemObject* owner_;
    std::vector<std::unique_ptr<TSystemObjectFilter>> filters_;
    int selected_ = -1;
};

}  // namespace tarvelo
