// TComponent: owner and owned components, names and their index, component state and free
// notification; TComponentRef, the reference cleared when its target is freed.
#include "platform/Classes.h"

#include <algorithm>

namespace nuv {

using namespace uitext;

// ---------------------------------------------------------------------------------------------
// TComponent

const TClassInfo& TComponent::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo("TComponent", &TPersistent::StaticClassInfo())
            .Str<TComponent>("Name", &TComponent::Name, &TComponent::SetName, "TComponentName")
            .Int<TComponent>("Tag", &TComponent::Tag, &TComponent::SetTag, "Longint");
    return info;
}

TComponent::TComponent(TComponent* owner) {
    if (owner != nullptr)
        owner->InsertComponent(this);
}

TComponent::~TComponent() {
    Destroying();
    // Tell everyone who asked, then clear the plain references.
    while (!freeNotifies_.empty()) {
        TComponent* c = freeNotifies_.back();
        freeNotifies_.pop_back();
        auto& back = c->freeNotifies_;
        back.erase(std::remove(back.begin(), back.end(), this), back.end());
        c->Notification(this, opRemove);
    }
    for (TComponentRefBase* r : refs_)
        r->target_ = nullptr;
    refs_.clear();
    DestroyComponents();
    if (owner_ != nullptr)
        owner_->RemoveComponent(this);
}

void TComponent::BeforeDestruction() {
    if (!state_.Contains(csDestroying))
        Destroying();
}

void TComponent::Destroying() {
    if (state_.Contains(csDestroying))
        return;
    state_.Include(csDestroying);
    for (TComponent* c : components_)
        c->Destroying();
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) {
        TComponent* c = components_.back();
        RemoveComponent(c);
        c->Free();
    }
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount())
        throw EComponentError("Component index out of bounds (" + std::to_string(index) + ")");
    return components_[static_cast<std::size_t>(index)];
}

int TComponent::ComponentIndex() const {
    if (owner_ == nullptr)
        return -1;
    auto& list = owner_->components_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(std::string_view name) const {
    if (name.empty())
        return nullptr;
    auto it = names_.find(name);
    return it == names_.end() ? nullptr : it->second;
}

void TComponent::IndexName(TComponent* component) {
    if (component->name_.empty())
        return;
    if (names_.empty())
        names_.reserve(
            256); // a form names a few hundred controls: grown once, not rehashed on the way
    names_.emplace(component->name_, component);
}

void TComponent::UnindexName(TComponent* component) {
    if (component->name_.empty())
        return;
    auto it = names_.find(component->name_);
    if (it == names_.end() || it->second != component)
        return;
    names_.erase(it);
    // A class that lets two owned components share a name: the next one in order takes over.
    for (TComponent* c : components_)
        if (c != component && SameText(c->name_, component->name_)) {
            names_.emplace(c->name_, c);
            break;
        }
}

void TComponent::InsertComponent(TComponent* component) {
    if (component->owner_ != nullptr)
        component->owner_->RemoveComponent(component);
    ValidateRename(component, "", component->name_);
    components_.push_back(component);
    component->owner_ = this;
    IndexName(component);
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    auto it = std::find(components_.begin(), components_.end(), component);
    if (it == components_.end())
        return;
    Notification(component, opRemove);
    components_.erase(std::find(components_.begin(), components_.end(), component));
    UnindexName(component);
    component->owner_ = nullptr;
}

void TComponent::SetName(const std::string& name) {
    if (name_ == name)
        return;
    if (!name.empty() && !IsValidIdent(name))
        throw EComponentError("'" + name + "' is not a valid component name");
    if (owner_ == nullptr) {
        name_ = name;
        return;
    }
    owner_->ValidateRename(this, name_, name);
    owner_->UnindexName(this);
    name_ = name;
    owner_->IndexName(this);
}

void TComponent::ValidateRename(TComponent* component, const std::string& oldName,
                                const std::string& newName) {
    if (component == nullptr || newName.empty() || SameText(oldName, newName))
        return;
    TComponent* other = FindComponent(newName);
    if (other != nullptr && other != component)
        throw EComponentError("A component named " + newName + " already exists");
}

void TComponent::Loaded() {
    state_.Exclude(csLoading);
}

void TComponent::Notification(TComponent* component, TOperation operation) {
    if (operation == opRemove && component != nullptr)
        RemoveFreeNotification(component);
    // Pass the news of a removal on to the owned components, so that none keeps a reference to
    // a freed sibling. An insertion concerns the owner alone: nothing owned watches for one, and
    // telling every sibling made building a form of n components cost n squared calls.
    if (operation == opInsert)
        return;
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (components_[i] != component)
            components_[i]->Notification(component, operation);
}

void TComponent::FreeNotification(TComponent* component) {
    if (component == nullptr || component == this)
        return;
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end()) {
        freeNotifies_.push_back(component);
        component->freeNotifies_.push_back(this);
    }
    state_.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    RemoveNotification(component);
    if (component != nullptr)
        component->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* component) {
    freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), component),
                        freeNotifies_.end());
}

void TComponentRefBase::Attach(TComponent* target) {
    if (target_ == target)
        return;
    if (target_ != nullptr) {
        auto& refs = target_->refs_;
        refs.erase(std::remove(refs.begin(), refs.end(), this), refs.end());
    }
    target_ = target;
    if (target_ != nullptr) {
        if (target_->ComponentState().Contains(csDestroying) && target_->refs_.empty()) {
            // Still allowed: the reference is cleared when the destructor finishes.
        }
        target_->refs_.push_back(this);
    }
}

} // namespace nuv
