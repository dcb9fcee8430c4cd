// TCollection and its items: a list of owned items that know their collection and index.
#include "platform/Classes.h"

#include <algorithm>

namespace nuv {

// ---------------------------------------------------------------------------------------------
// Collections

const TClassInfo& TCollectionItem::StaticClassInfo() {
    static const TClassInfo info("TCollectionItem", &TPersistent::StaticClassInfo());
    return info;
}

// An item made with a collection appends itself to that collection's list; its index is its
// position there.
TCollectionItem::TCollectionItem(TCollection* collection) : collection_(collection) {
    if (collection_ != nullptr) {
        collection_->items_.push_back(this);
    }
}

TCollectionItem::~TCollectionItem() {
    // The collection's destructor sets clearing_ and unlinks each item before freeing it, so items
    // skip this path then. Otherwise the item notifies, leaves the list and reports a
    // whole-collection update.
    if (collection_ != nullptr && !collection_->clearing_) {
        auto& v = collection_->items_;
        auto it = std::find(v.begin(), v.end(), this);
        if (it != v.end()) {
            collection_->Notify(this, false);
            v.erase(std::find(v.begin(), v.end(), this));
            collection_->Update(nullptr);
        }
    }
}

// A linear search, so Index costs time in proportion to the collection's size. It returns -1 when
// the item has no collection or is not in its list.
int TCollectionItem::Index() const {
    if (collection_ == nullptr)
        return -1;
    auto& v = collection_->items_;
    auto it = std::find(v.begin(), v.end(), this);
    return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

void TCollectionItem::SetIndex(int index) {
    int cur = Index();
    // Targets out of range and items with no collection are ignored silently. Moving index 0 to 2
    // in a list A, B, C gives B, C, A.
    if (cur < 0 || index < 0 || index >= collection_->Count() || index == cur)
        return;
    auto& v = collection_->items_;
    v.erase(v.begin() + cur);
    v.insert(v.begin() + index, this);
    Changed(true);
}

void TCollectionItem::Changed(bool allItems) {
    // Inside BeginUpdate/EndUpdate the change is not reported; the final Update from EndUpdate
    // covers it.
    if (collection_ != nullptr && collection_->updateCount_ == 0)
        collection_->Update(allItems ? nullptr : this);
}

const TClassInfo& TCollection::StaticClassInfo() {
    static const TClassInfo info("TCollection", &TPersistent::StaticClassInfo());
    return info;
}

TCollection::~TCollection() {
    clearing_ = true;
    for (TCollectionItem* it : items_) {
        it->collection_ = nullptr;
        it->Free();
    }
    items_.clear();
}

TCollectionItem* TCollection::Items(int index) const {
    if (index < 0 || index >= Count())
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    return items_[static_cast<std::size_t>(index)];
}

void TCollection::Clear() {
    if (items_.empty())
        return;
    BeginUpdate();
    // Deleting from the end avoids shifting the remaining items, and the update bracket turns the
    // per-item updates into one.
    while (!items_.empty())
        Delete(Count() - 1);
    EndUpdate();
}

void TCollection::Delete(int index) {
    TCollectionItem* it = Items(index);
    Notify(it, false);
    items_.erase(items_.begin() + index);
    // Unlinking before Free keeps the item's destructor from searching the list and notifying a
    // second time.
    it->collection_ = nullptr;
    it->Free();
    if (updateCount_ == 0)
        Update(nullptr);
}

void TCollection::BeginUpdate() {
    ++updateCount_;
}

void TCollection::EndUpdate() {
    // Extra EndUpdate calls do nothing; only the one that brings the count to zero reports.
    if (updateCount_ > 0 && --updateCount_ == 0)
        Update(nullptr);
}

void TCollection::Assign(TPersistent* source) {
    auto* src = dynamic_cast<TCollection*>(source);
    if (src == nullptr) {
        TPersistent::Assign(source);
        return;
    }
    // Assigning a collection to itself is skipped, since Clear would first free the items to be
    // copied.
    if (src == this)
        return;
    BeginUpdate();
    Clear();
    for (TCollectionItem* it : src->items_) {
        TCollectionItem* copy = NewItem();
        copy->Assign(it);
    }
    EndUpdate();
}

void TCollection::Update(TCollectionItem*) {}
void TCollection::Notify(TCollectionItem*, bool) {}

} // namespace nuv
