/*
 * Keeps keyed items in the same order as the lines of a caller's string list, so that a line's
 * index leads to its UUID. Add and Clear change both sides; the match holds only while the list
 * starts empty and nobody else edits it.
 */
#include "Framework/Core/UuidItems.h"

namespace tarvelo {

TUuidItems::TUuidItems(IStringList* strings, int defaultIndex) : strings_(strings), defaultIndex_(defaultIndex) {}

// Clears the caller's list too, which must therefore still exist here.
TUuidItems::~TUuidItems() { Clear(); }

int TUuidItems::Add(const QString& uuid, const QString& text) {
    const int existing = IndexOfUuid(uuid);
    if (existing >= 0) return existing;
    items_.push_back({text, uuid});
    if (strings_) strings_->Append(text);
    return static_cast<int>(items_.size()) - 1;
}

void TUuidItems::Clear() {
    items_.clear();
    if (strings_) strings_->Clear();
}

QString TUuidItems::TextAt(int index) const { return index >= 0 && index < Count() ? items_[index].text : QString(); }

QString TUuidItems::UuidAt(int index) const { return index >= 0 && index < Count() ? items_[index].uuid : QString(); }

int TUuidItems::IndexOfUuid(const QString& uuid) const {
    const QString key = uuid.trimmed();
    for (int i = 0; i < Count(); ++i)
        if (items_[i].uuid.trimmed() == key) return i;
    return -1;
}

int TUuidItems::IndexOfUuidOrDefault(const QString& uuid) const {
    const int i = IndexOfUuid(uuid);
    return i >= 0 ? i : defaultIndex_;
}

QString TUuidItems::UuidOfText(const QString& text) const {
    // Texts may repeat under different keys; the first match wins.
    for (const auto& item : items_)
        if (item.text == text) return item.uuid;
    return QString();
}

}  // namespace tarvelo
