// The columns of a list view (TListColumn in TListColumns).
#include "ui/qt/ListViewWidgets.h"

namespace nuv {

using namespace listview;

// ---------------------------------------------------------------------------------------------
// Columns

const TClassInfo& TListColumn::StaticClassInfo() {
    // Builds the class description once, on the first call, and every later call returns that same
    // object; it publishes four properties, each read and written through the member pair named
    // beside it.
    static const TClassInfo info =
        TClassInfo("TListColumn", &TCollectionItem::StaticClassInfo())
            .Enum<TListColumn>("Alignment", "TAlignment",
                               {"taLeftJustify", "taRightJustify", "taCenter"},
                               &TListColumn::Alignment, &TListColumn::SetAlignment)
            .Bool<TListColumn>("AutoSize", &TListColumn::AutoSize, &TListColumn::SetAutoSize)
            .Str<TListColumn>("Caption", &TListColumn::Caption, &TListColumn::SetCaption,
                              "TCaption")
            .Int<TListColumn>("Width", &TListColumn::Width, &TListColumn::SetWidth, "TWidth");
    return info;
}

TListColumn::TListColumn(TCollection* c) : TCollectionItem(c) {}

// Each setter below stores the value and then reports through Changed(false).
void TListColumn::SetCaption(const std::string& v) {
    caption_ = v;
    Changed(false);
}

// A negative width asks for the width the view chose. It is read from the view only when the
// collection is a TListColumns with an owner whose view has a column at this index. Otherwise the
// stored negative value comes back unchanged. For example, with width_ = -1, Index() = 1 and a
// view of 3 columns, the result is columnWidth(1).
int TListColumn::Width() const {
    if (width_ >= 0)
        return width_;
    // Sized to the texts or the caption: the view knows the width.
    auto* cols = dynamic_cast<TListColumns*>(Collection());
    if (cols != nullptr && cols->Owner() != nullptr)
        if (ListViewWidget* w = ViewOf(cols->Owner()))
            if (Index() < w->ColumnCount())
                return w->columnWidth(Index());
    return width_;
}

void TListColumn::SetWidth(int v) {
    width_ = v;
    Changed(false);
}

void TListColumn::SetAlignment(TAlignment v) {
    alignment_ = v;
    Changed(false);
}

void TListColumn::SetAutoSize(bool v) {
    autoSize_ = v;
    Changed(false);
}

// Copies the four fields directly instead of through the setters, so Changed runs once rather than
// four times. A source that is not a TListColumn goes to the base Assign.
void TListColumn::Assign(TPersistent* source) {
    if (auto* c = dynamic_cast<TListColumn*>(source)) {
        caption_ = c->caption_;
        width_ = c->width_;
        alignment_ = c->alignment_;
        autoSize_ = c->autoSize_;
        Changed(false);
        return;
    }
    TCollectionItem::Assign(source);
}

const TClassInfo& TListColumns::StaticClassInfo() {
    static const TClassInfo info("TListColumns", &TCollection::StaticClassInfo());
    return info;
}

// Update(nullptr) runs after the column is made, so the owner's columns are synced to include it.
TListColumn* TListColumns::Add() {
    auto* c = new TListColumn(this);
    Update(nullptr);
    return c;
}

// The owner's columns are synced only when there is an owner and UpdateCount() is 0. While an
// update count is open, the call does nothing.
void TListColumns::Update(TCollectionItem*) {
    if (owner_ != nullptr && UpdateCount() == 0)
        owner_->SyncColumns();
}

} // namespace nuv
