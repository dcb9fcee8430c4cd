/*
 * Builds the fake host objects that FakeServices registers. Each one is a RecordingObject that
 * writes to the script's shared log and is owned by the Variant that adopts it. Every member
 * lambda captures the shared script pointer, so its answer follows whatever the test has set in
 * the script at call time. The manager builds its services lazily: each call of a Com_ member
 * makes a fresh object. The constructor registers class factories for the manager and the
 * quick-date picker, and the destructor unregisters them.
 */
#include "fakes/FakeServices.h"

#include "platform/LateBinding.h"
#include <nuv/Exception.h>
#include "support/HostObjects.h"

namespace nuv::test {

namespace {

using Script = std::shared_ptr<FakeHostScript>;

// Ownership passes to held through Adopt, so the returned raw pointer stays valid only while held
// lives; callers add methods through it before returning held.
RecordingObject* NewObject(const Script& s, const std::string& className, Variant& held) {
    auto* object = new RecordingObject(className, s->Log);
    held = Variant(DispatchPtr::Adopt(object));
    return object;
}

Variant NewVarManager(const Script& s) {
    Variant held;
    NewObject(s, "VarManager", held)->Method("GetSysInfo", [s](std::span<Variant>) {
        Variant table =
            Variant::CreateArray({{0, 1}, {0, static_cast<int>(s->Settings.size()) - 1}});
        for (std::size_t i = 0; i < s->Settings.size(); ++i) {
            table.Element(0, static_cast<int>(i)) = s->Settings[i].first;
            table.Element(1, static_cast<int>(i)) = s->Settings[i].second;
        }
        return table;
    });
    return held;
}

Variant NewValidator(const Script& s) {
    Variant held;
    RecordingObject* o = NewObject(s, "Validator", held);
    for (bool query : {false, true}) {
        o->Method(query ? "QueryData" : "CheckValue", [s, query](std::span<Variant> a) {
            // Argument 0 is the table, 1 the key, 3 the parameters and 4 the by-reference slot
            // that receives the result; argument 2 is not read.
            if (a.size() != 5)
                throw Exception("CheckValue takes five arguments");
            // With no Validate set, the result slot is left untouched and False is answered.
            if (!s->Validate)
                return Variant(false);
            Variant result;
            bool found = s->Validate(query, a[0].ToString(), a[1].ToString(), a[3].Deref(), result);
            a[4].Deref() = result;
            return Variant(found);
        });
    }
    return held;
}

Variant NewAnswering(const Script& s, const char* className, const char* method,
                     std::function<Variant()> answer) {
    Variant held;
    NewObject(s, className, held)->Method(method, [answer](std::span<Variant>) {
        return answer();
    });
    return held;
}

Variant NewManagerObject(const Script& s) {
    Variant held;
    RecordingObject* m = NewObject(s, "ProwenWorkCenter.Manager", held);
    m->Method("GetMessage", [s](std::span<Variant> a) {
        if (s->FailMessages)
            throw Exception("the message table cannot be read");
        const std::string type = a.size() > 0 ? a[0].ToString() : "";
        const std::string id = a.size() > 1 ? a[1].ToString() : "";
        // The key is type and id joined, e.g. type "E" and id "000015" look up "E000015"; if that
        // key is not listed, the answer is "E;000015".
        auto it = s->Messages.find(type + id);
        return Variant(it != s->Messages.end() ? it->second : type + ";" + id);
    });
    m->Method("Connect", [](std::span<Variant>) { return Variant(); });
    m->Method("CallHelp", [](std::span<Variant>) { return Variant(); });
    m->Method("VersionType", [s](std::span<Variant>) { return Variant(s->VersionType); });
    // The conversion members exist only if ConvertScript is set when the manager is built; setting
    // it afterwards does not add them to an existing manager.
    if (s->ConvertScript)
        for (const bool toSimplified : {true, false})
            m->Method(toSimplified ? "BIG5toGB" : "GBtoBig5", [s, toSimplified](std::span<Variant> a) {
                // Values that are not text, including the empty value used when no argument came,
                // are returned unchanged.
                const Variant v = a.empty() ? Variant() : a[0].Deref();
                return v.Type() == VarType::Text ? Variant(s->ConvertScript(v.ToString(), toSimplified))
                                                 : v;
            });
    const std::pair<const char*, std::function<Variant()>> services[] = {
        {"Com_VarManager", [s] { return NewVarManager(s); }},
        {"Com_Validator", [s] { return NewValidator(s); }},
        {"Com_F2Window",
         [s] { return NewAnswering(s, "F2Window", "F2GetData", [s] { return s->F2Answer; }); }},
        {"Com_Counter",
         [s] {
             return NewAnswering(s, "Counter", "GetCounter", [s] { return s->CounterAnswer; });
         }},
        {"Com_Phrase", [s] {
             return NewAnswering(s, "Phrase", "GetPhrase",
                                 [s] { return Variant(s->PhraseAnswer); });
         }}};
    for (const auto& [name, make] : services) {
        // Each lambda gets its own copy of the name and the factory. MissingServices is checked on
        // every call, so a service can be withdrawn after the manager exists.
        std::string member = name;
        auto create = make;
        m->Method(member, [s, member, create](std::span<Variant>) {
            if (s->MissingServices.count(member))
                throw Exception("the manager has no " + member);
            return create();
        });
    }
    return held;
}

} // namespace

FakeServices::FakeServices() {
    Script s = Host;
    // The factory captures the script rather than this, so each object it creates reads the script
    // as it stands when it is called.
    RegisterOleFactory(ManagerClassName, [s] { return NewManagerObject(s).ToDispatch(); });
    RegisterOleFactory(InputDayClassName, [s] {
        // An empty DispatchPtr from the factory means that creating the class by name yields no
        // object.
        if (s->InputDayMissing)
            return DispatchPtr();
        return NewAnswering(s, "InputDayC.Class1", "ShowInputDay",
                            [s] { return Variant(s->InputDayAnswer); })
            .ToDispatch();
    });
}

FakeServices::~FakeServices() {
    UnregisterOleFactory(ManagerClassName);
    UnregisterOleFactory(InputDayClassName);
}

Variant FakeServices::NewManager() {
    return NewManagerObject(Host);
}

// Matching ignores case, so "getmessage" finds calls logged as "GetMessage".
std::vector<RecordedCall> FakeServices::CallsOf(const std::string& name) const {
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : *Host->Log)
        if (detail::EqualsNoCase(c.name, name))
            out.push_back(c);
    return out;
}

std::vector<std::string> FakeServices::CallNames() const {
    std::vector<std::string> out;
    for (const RecordedCall& c : *Host->Log)
        out.push_back(c.name);
    return out;
}

} // namespace nuv::test
