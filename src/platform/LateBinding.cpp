/*
 * Calls members of automation objects by name and creates those objects. OleInvoke and its three
 * wrappers pass a member name, an invoke kind and an argument span to an IDispatch's Invoke, then
 * turn any result code other than InvokeOk into EOleError, writing a message from the code when
 * the object left none. TAutoObject answers Invoke from its own table of members, found regardless
 * of case: it checks argument counts and turns exceptions into result codes. CreateOleObject looks
 * first in a process-wide map of factories keyed by upper-case class name. Failing that, it reads
 * a library path from the registry, loads the library with dlopen (handles are cached in a second
 * map) and calls the factory function the library exports.
 */
#include "platform/LateBinding.h"

#include "platform/AsciiText.h"
#include "platform/Registry.h"

#include <cstdio>
#include <dlfcn.h>
#include <map>
#include <utility>

namespace nuv {

namespace {

// The cast to unsigned makes a negative code print as its two's-complement bits, so -1 gives
// "0xFFFFFFFF" rather than a minus sign.
std::string Hex(int code) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(code));
    return buf;
}

// Supplies the word used in the generic failure message; the return after the switch covers a
// value outside the three enumerators.
const char* KindWord(InvokeKind kind) {
    switch (kind) {
    case InvokeKind::Method:
        return "method";
    case InvokeKind::PropertyGet:
        return "property read";
    case InvokeKind::PropertyPut:
        return "property write";
    }
    return "call";
}

// Factories served in the program, by upper-case class name. Used from one thread (the UI
// thread), like everything else of the platform's automation.
std::map<std::string, OleFactory>& Factories() {
    // A function-local static is built on first use, so registering a factory from another file's
    // static initializer cannot find the map unconstructed.
    static std::map<std::string, OleFactory> factories;
    return factories;
}

// Libraries loaded for automation classes, by path; never unloaded.
std::map<std::string, void*>& Libraries() {
    // Values are dlopen handles; an entry stays only after a successful load, because a failed
    // load erases the entry it created.
    static std::map<std::string, void*> libs;
    return libs;
}

constexpr int ClassStringError = static_cast<int>(0x800401F3);   // CO_E_CLASSSTRING
constexpr int DllNotFoundError = static_cast<int>(0x8007007E);   // module not found
constexpr int NotRegisteredError = static_cast<int>(0x80040154); // REGDB_E_CLASSNOTREG
constexpr int NullObjectError = static_cast<int>(0x80004003);    // E_POINTER

// DESIGN: POSIX paths; a stored value with backslashes is read with '/'.
std::string PosixPath(std::string p) {
    for (char& c : p)
        if (c == '\\')
            c = '/';
    return p;
}

} // namespace

Variant OleInvoke(const DispatchPtr& obj, std::string_view name, InvokeKind kind,
                  std::span<Variant> args) {
    // Checked before anything else, so an unassigned object gives a message naming the member
    // instead of a call through a null pointer.
    if (!obj)
        throw EOleError("Cannot call '" + std::string(name) +
                            "': the automation object is not assigned",
                        NullObjectError);
    Variant result;
    std::string error;
    // An object that fills error itself, as TAutoObject does for its own failures, keeps that
    // text; a generic message is built below only when error comes back empty.
    int rc = obj->Invoke(name, kind, args, result, error);
    if (rc == InvokeOk)
        return result;
    if (error.empty()) {
        switch (rc) {
        case InvokeUnknownName:
            error = "Method '" + std::string(name) + "' not supported by automation object";
            break;
        case InvokeBadArgCount:
            error = "Wrong number of arguments for '" + std::string(name) + "'";
            break;
        case InvokeTypeMismatch:
            error = "Type mismatch in the arguments of '" + std::string(name) + "'";
            break;
        // Any other code gets a message that names the kind and the code: a property read of
        // 'Caption' returning -1 gives "The property read 'Caption' failed with code 0xFFFFFFFF".
        default:
            error = "The " + std::string(KindWord(kind)) + " '" + std::string(name) +
                    "' failed with code " + Hex(rc);
        }
    }
    // The raw code travels with the exception, so a caller can tell an unknown member from a type
    // mismatch without parsing the text.
    throw EOleError(error, rc);
}

Variant OleCall(const DispatchPtr& obj, std::string_view name, std::vector<Variant> args) {
    // The vector is a by-value parameter, so the span passed on refers to this call's own copy of
    // the arguments.
    return OleInvoke(obj, name, InvokeKind::Method, args);
}

Variant OleCall(const DispatchPtr& obj, std::string_view name,
                std::initializer_list<Variant> args) {
    // The elements of an initializer_list are const, so they are copied into a vector to give
    // Invoke the mutable span it needs for by-reference results.
    return OleCall(obj, name, std::vector<Variant>(args));
}

Variant OleGet(const DispatchPtr& obj, std::string_view name,
               std::initializer_list<Variant> index) {
    // The same copy as in OleCall: index arguments must sit in mutable storage before they can be
    // passed as a span.
    std::vector<Variant> args(index);
    return OleInvoke(obj, name, InvokeKind::PropertyGet, args);
}

void OlePut(const DispatchPtr& obj, std::string_view name, const Variant& value) {
    // The value is the only element, so the object sees zero index arguments; only properties
    // added with indexCount 0 accept this call.
    std::vector<Variant> args{value};
    OleInvoke(obj, name, InvokeKind::PropertyPut, args);
}

// --- TAutoObject ---------------------------------------------------------------------------

void TAutoObject::AddMethod(std::string name, Method fn, int minArgs, int maxArgs) {
    // Only method is set and get and set stay empty, so Invoke takes the method branch for both
    // calls and property reads of this member.
    Member m;
    m.name = std::move(name);
    m.method = std::move(fn);
    m.minArgs = minArgs;
    m.maxArgs = maxArgs;
    members_.push_back(std::move(m));
}

void TAutoObject::AddProperty(std::string name, Getter get, Setter set, int indexCount) {
    Member m;
    m.name = std::move(name);
    m.get = std::move(get);
    m.set = std::move(set);
    // For a property the index count is exact: indexCount 1 means a read needs exactly one
    // argument and a write needs two (the index plus the value).
    m.minArgs = m.maxArgs = indexCount;
    members_.push_back(std::move(m));
}

// A linear search that upper-cases every stored name on each lookup; the first match wins, so a
// later member whose name differs only in case is never reached.
const TAutoObject::Member* TAutoObject::Find(std::string_view name) const {
    const std::string key = UpperAscii(name);
    for (const Member& m : members_)
        if (UpperAscii(m.name) == key)
            return &m;
    return nullptr;
}

int TAutoObject::Invoke(std::string_view name, InvokeKind kind, std::span<Variant> args,
                        Variant& result, std::string& error) {
    const std::string quoted = "'" + std::string(name) + "'";
    const Member* m = Find(name);
    if (!m) {
        error = "Method " + quoted + " not supported by " + className_;
        return InvokeUnknownName;
    }
    // A negative hi means no upper limit. With lo 1, hi 3 and 4 arguments given, the text reads "1
    // to 3 expected, 4 given"; with lo equal to hi it reads just "2 expected".
    auto countOk = [&](std::size_t n, int lo, int hi) {
        if (static_cast<int>(n) >= lo && (hi < 0 || static_cast<int>(n) <= hi))
            return true;
        std::string expected = hi == lo ? std::to_string(lo)
                               : hi < 0 ? "at least " + std::to_string(lo)
                                        : std::to_string(lo) + " to " + std::to_string(hi);
        error = "Wrong number of arguments for " + quoted + " of " + className_ + ": " + expected +
                " expected, " + std::to_string(n) + " given";
        return false;
    };
    try {
        // A write is tested first, so a member without a setter (a method, or a read-only
        // property) can never be written.
        if (kind == InvokeKind::PropertyPut) {
            if (!m->set) {
                error = (m->get ? "Property " + quoted + " of " + className_ + " is read-only"
                                : quoted + " of " + className_ + " is a method, not a property");
                return InvokeUnknownName;
            }
            // The count check covers only the index arguments, because the last argument is the
            // value. An empty span fails without setting error, so OleInvoke falls back to its
            // generic wrong-count message.
            if (args.empty() || !countOk(args.size() - 1, m->minArgs, m->maxArgs))
                return InvokeBadArgCount;
            // Deref passes the target's value when the caller sent the new value by reference.
            m->set(args.first(args.size() - 1), args.back().Deref());
            result = Variant();
            return InvokeOk;
        }
        // A method member answers both Method and PropertyGet kinds, since only PropertyPut is
        // told apart above.
        if (m->method) {
            if (!countOk(args.size(), m->minArgs, m->maxArgs))
                return InvokeBadArgCount;
            result = m->method(args);
            return InvokeOk;
        }
        if (!m->get) {
            error = "Property " + quoted + " of " + className_ + " is write-only";
            return InvokeUnknownName;
        }
        if (!countOk(args.size(), m->minArgs, m->maxArgs))
            return InvokeBadArgCount;
        result = m->get(args);
        return InvokeOk;
    } catch (const EVariantError& e) {
        error = "Bad argument for " + quoted + " of " + className_ + ": " + e.what();
        return InvokeTypeMismatch;
    } catch (const std::exception& e) {
        error = e.what();
        return InvokeException;
    } catch (...) {
        error = "Unknown failure in " + quoted + " of " + className_;
        return InvokeException;
    }
}

// --- class factories -----------------------------------------------------------------------

void RegisterOleFactory(const std::string& progId, OleFactory factory) {
    // operator[] inserts or overwrites, so registering "Foo" after "FOO" replaces the earlier
    // factory.
    Factories()[UpperAscii(progId)] = std::move(factory);
}

void UnregisterOleFactory(const std::string& progId) {
    Factories().erase(UpperAscii(progId));
}

DispatchPtr CreateOleObject(const std::string& progId) {
    const std::string quoted = "'" + progId + "'";
    // A backslash would add a key level to the registry path built below, so such names are
    // rejected before the lookup.
    if (progId.empty() || progId.find('\\') != std::string::npos)
        throw EOleError("Invalid class string " + quoted, ClassStringError);

    // A factory registered in the program takes precedence over any registry entry for the same
    // class.
    if (auto it = Factories().find(UpperAscii(progId)); it != Factories().end()) {
        DispatchPtr obj = it->second();
        if (!obj)
            throw EOleError("The class " + quoted + " registered in the program created no object",
                            NotRegisteredError);
        return obj;
    }

    std::string library;
    std::string registryFile;
    try {
        TRegistry reg;
        // The file name is captured before the lookup so that the not-registered message can say
        // which registry file was searched.
        registryFile = reg.FileName();
        reg.SetRootKey(HKEY_CLASSES_ROOT);
        // The key's default value (empty name) holds the library path; a missing key leaves
        // library empty and leads to the error below.
        if (reg.OpenKeyReadOnly(progId + "\\InprocServer32"))
            library = reg.ReadString("");
    } catch (const Exception& e) {
        throw EOleError("Cannot look up the class " + quoted + ": " + e.what(), ClassStringError);
    }
    if (library.empty())
        throw EOleError("Invalid class string " + quoted +
                            ": the class is not registered in the program nor under "
                            "HKEY_CLASSES_ROOT\\" +
                            progId + "\\InprocServer32 in " + registryFile,
                        ClassStringError);
    library = PosixPath(library);

    // Binding a reference through operator[] creates a null entry for a new path; the dlopen
    // result is stored in place, and a failure erases the entry again.
    void*& handle = Libraries()[library];
    if (!handle) {
        // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here and not
        // at the first call; RTLD_LOCAL keeps the library's symbols from resolving those of later
        // loads.
        handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            Libraries().erase(library);
            throw EOleError("Cannot load the library " + library + " of the class " + quoted +
                                ": " + (why ? why : "unknown error"),
                            DllNotFoundError);
        }
    }
    // The symbol is looked up on every creation; only the library handle is cached.
    auto factory = reinterpret_cast<AutomationFactoryFn>(dlsym(handle, AutomationFactorySymbol));
    if (!factory)
        throw EOleError("The library " + library + " of the class " + quoted + " does not export " +
                            AutomationFactorySymbol,
                        NotRegisteredError);
    // The class name goes to the factory exactly as the caller wrote it, not upper-cased, so one
    // library can serve several classes and decide for itself.
    IDispatch* obj = factory(progId.c_str());
    if (!obj)
        throw EOleError("The library " + library + " does not serve the class " + quoted,
                        NotRegisteredError);
    // Adopt takes over the reference the factory returned without adding another.
    return DispatchPtr::Adopt(obj);
}

} // namespace nuv
