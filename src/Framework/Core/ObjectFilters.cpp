#include "Framework/Core/ObjectFilters.h"

namespace tarvelo {

TSystemObjectFilter* TSystemObjectFilters::AddFilter(const QString& caption) {
    filters_.push_back(std::make_unique<TSystemObjectFilter>(this));
    filters_.back()->Caption = caption;
    return filters_.back().get();
}

TSystemObjectFilter* TSystemObjectFilters::Filter(int index) const {
    return index >= 0 && index < Count() ? filters_[index].get() : nullptr;
}

void TSystemObjectFilters::Select(int index) { selected_ = (index >= 0 && index < Count()) ? index : -1; }

void TSystemObjectFilters::Move(int from, int to) {
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
    auto item = std::move(filters_[from]);
    filters_.erase(filters_.begin() + from);
    filters_.insert(filters_.begin() + to, std::move(item));
    if (selected_ == from)
        selected_ = to;
    else if (from < selected_ && selected_ <= to)
        --selected_;
    else if (to <= selected_ && selected_ < from)
        ++selected_;
}

}  // namespace tarvelo
