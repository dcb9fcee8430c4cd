// The property tables of the classes (TClassInfo) and the roots of the class tree, TObject and
// TPersistent; the interned codes that give a bound member handler its identity.
#include "platform/Classes.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <typeindex>

namespace nuv {

using namespace uitext;

namespace detail {

// Returns a stable address standing for a class and a byte pattern. The same pair always yields
// the same pointer and a new pair a freshly allocated one. A mutex guards the map, so threads may
// call it concurrently.
const void* InternMemberCode(const std::type_info& cls, const void* bytes, std::size_t size) {
    static std::mutex mutex;
    static std::map<std::pair<std::type_index, std::string>, std::unique_ptr<char>> codes;
    std::lock_guard<std::mutex> lock(mutex);
    auto key =
        std::make_pair(std::type_index(cls), std::string(static_cast<const char*>(bytes), size));
    // operator[] inserts an empty slot for a new key; the allocated char only gives the key an
    // address that lives as long as the map.
    auto& slot = codes[key];
    if (!slot)
        slot = std::make_unique<char>('\0');
    return slot.get();
}

} // namespace detail

// ---------------------------------------------------------------------------------------------

bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
    // Walks the parent chain starting at this class, so a class inherits from itself.
    for (const TClassInfo* c = this; c != nullptr; c = c->parent_)
        if (c == &other)
            return true;
    return false;
}

const TPropInfo* TClassInfo::FindProp(std::string_view name) const {
    if (name.empty())
        return nullptr;
    const TPropMap& map = PropMap();
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

// The map is built lazily on the first lookup and published through an atomic pointer; later calls
// take the acquire load and return at once.
const TClassInfo::TPropMap& TClassInfo::PropMap() const {
    if (const TPropMap* map = index_.map.load(std::memory_order_acquire))
        return *map;
    auto made = std::make_unique<TPropMap>();
    // This class first, then its bases: the first of a name wins, as a redeclaration hides the
    // base class's property.
    for (const TClassInfo* c = this; c != nullptr; c = c->parent_)
        for (const TPropInfo& p : c->props_)
            made->emplace(p.Name, &p);
    const TPropMap* expected = nullptr;
    // If another thread published its map first, this thread's map is freed when made goes out of
    // scope, and the other map is used.
    if (index_.map.compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel))
        return *made.release();
    return *expected; // made by another thread meanwhile
}

std::vector<const TPropInfo*> TClassInfo::AllProps() const {
    std::vector<const TClassInfo*> chain;
    for (const TClassInfo* c = this; c != nullptr; c = c->parent_)
        chain.push_back(c);
    std::vector<const TPropInfo*> result;
    // Walks from the root class down, so a redeclared property replaces its base entry in that
    // entry's position. For example, a base listing A and B plus a derived class redeclaring A
    // gives A (derived), then B.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const TPropInfo& p : (*it)->props_) {
            auto same = std::find_if(result.begin(), result.end(),
                                     [&](const TPropInfo* q) { return SameText(q->Name, p.Name); });
            if (same != result.end())
                *same = &p;
            else
                result.push_back(&p);
        }
    return result;
}

TClassInfo& TClassInfo::Add(TPropInfo prop) {
    // Drops any built map so the next lookup rebuilds it with the new property.
    index_.Reset();
    props_.push_back(std::move(prop));
    return *this;
}

// ---------------------------------------------------------------------------------------------

TObject::~TObject() = default;

const TClassInfo& TObject::StaticClassInfo() {
    static const TClassInfo info("TObject", nullptr);
    return info;
}

bool TObject::ClassNameIs(std::string_view name) const {
    return SameText(ClassName(), name);
}

void TObject::Free() {
    BeforeDestruction();
    delete this;
}

const TClassInfo& TPersistent::StaticClassInfo() {
    static const TClassInfo info("TPersistent", &TObject::StaticClassInfo());
    return info;
}

void TPersistent::Assign(TPersistent* source) {
    // Reached when no descendant accepts the source; a null source is named nil in the message.
    std::string from = source != nullptr ? source->ClassName() : "nil";
    throw Exception("Cannot assign a " + from + " to a " + ClassName());
}

} // namespace nuv
