/*
 * Gives plain functions over automation objects that are held in Variants: the work-center
 * manager, the services it hands out, a date picker and an application server. Each wrapper first
 * asks ObjectOf whether the Variant holds a dispatch object. If it does not, the wrapper returns a
 * neutral result (empty, 0, false or the input unchanged) and makes no call. Otherwise it invokes
 * a named method or property through OleInvoke or OleGet. Texts that the object may change go
 * through TextRef, which copies the object's new value back to the caller only after the call
 * returns. No state is kept between calls.
 */
#include "support/HostObjects.h"

#include "platform/LateBinding.h"

#include <limits>
#include <vector>

namespace nuv {

namespace {

// The object held in Obj; empty when Obj holds anything else (unassigned, Null, a value).
DispatchPtr ObjectOf(const Variant& Obj) {
    // Only a Dispatch variant counts; an unassigned, Null or plain value gives an empty pointer,
    // which every wrapper below reads as "no object".
    if (Obj.Type() != VarType::Dispatch)
        return {};
    return Obj.ToDispatch();
}

// Only the bytes a–z change, so bytes of multibyte UTF-8 text pass as they are: "abc_é" becomes
// "ABC_é".
std::string UpperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// A method call whose arguments may hold references to the caller's variables.
Variant CallWith(const DispatchPtr& obj, std::string_view name, std::vector<Variant> args) {
    // ByRef entries in args refer to the caller's variables or to TextRef values that live until
    // the wrapper returns, so whatever the object writes into them reaches the caller.
    return OleInvoke(obj, name, InvokeKind::Method, args);
}

// A text passed by reference: it travels in a Variant that the object may change, and the
// new value is written back to the caller's text once the call has returned.
class TextRef {
public:
    // The Variant is built from the text here, so the object sees the text as it was at
    // construction; the caller's string is left alone until WriteBack.
    explicit TextRef(std::string& text) : text_(text), value_(text) {}
    Variant Arg() { return Variant::ByRef(value_); }
    // Reached only when the call returned normally; if the call throws, the caller's text keeps
    // its old value.
    void WriteBack() { text_ = value_.ToString(); }

private:
    // A reference to the caller's string, so a TextRef must not outlive that string.
    std::string& text_;
    Variant value_;
};

// A handle that fits in 32 bits goes as an int; a wider one goes as a double. For example,
// 4294967296 is sent as 4294967296.0, which a double holds exactly.
Variant WindowArgument(std::intptr_t window) {
    if (window >= std::numeric_limits<std::int32_t>::min() &&
        window <= std::numeric_limits<std::int32_t>::max())
        return Variant(static_cast<int>(window));
    return Variant(static_cast<double>(window));
}

bool CallValidator(const Variant& validator, std::string_view operation, std::string& table,
                   std::string& key, std::string& dataSourceCode, Variant& params,
                   Variant& result) {
    // Without an object the result is false, and the texts, params and result are not touched.
    DispatchPtr obj = ObjectOf(validator);
    if (!obj)
        return false;
    TextRef t(table), k(key), d(dataSourceCode);
    Variant answer =
        CallWith(obj, operation,
                 {t.Arg(), k.Arg(), d.Arg(), Variant::ByRef(params), Variant::ByRef(result)});
    t.WriteBack();
    k.WriteBack();
    d.WriteBack();
    // The object's answer, read as a bool, is the outcome; the three texts have already been
    // written back by then.
    return answer.ToBool();
}

} // namespace

bool IsObjectAssigned(const Variant& Obj) {
    return static_cast<bool>(ObjectOf(Obj));
}

Variant CreateAutomationObject(const std::string& ClassName) {
    try {
        // A creation failure raised as Exception gives an unassigned Variant, which
        // IsObjectAssigned reports as false.
        return Variant(CreateOleObject(ClassName));
    } catch (const Exception&) {
        return Variant();
    }
}

// --- the work-center manager ------------------------------------------------------------------

void ManagerConnect(const Variant& Manager) {
    if (DispatchPtr obj = ObjectOf(Manager))
        CallWith(obj, "Connect", {});
}

std::int32_t ManagerVersionType(const Variant& Manager) {
    DispatchPtr obj = ObjectOf(Manager);
    if (!obj)
        return 0;
    // Without a manager the version type is 0.
    return OleGet(obj, "VersionType").ToInt();
}

void ManagerCallHelp(const Variant& Manager, const std::string& Module, const std::string& Topic) {
    // Module and Topic travel together as one two-element array argument.
    if (DispatchPtr obj = ObjectOf(Manager))
        CallWith(obj, "CallHelp", {Variant::ArrayOf({Module, Topic})});
}

std::string ManagerGetMessage(const Variant& Manager, const std::string& Type,
                              const std::string& Id) {
    DispatchPtr obj = ObjectOf(Manager);
    if (!obj)
        return {};
    return CallWith(obj, "GetMessage", {Type, Id}).ToString();
}

const char* ManagerServiceProperty(TManagerService Service) {
    switch (Service) {
    case TManagerService::VarManager:
        return "Com_VarManager";
    case TManagerService::Validator:
        return "Com_Validator";
    case TManagerService::F2Window:
        return "Com_F2Window";
    case TManagerService::Counter:
        return "Com_Counter";
    case TManagerService::Phrase:
        return "Com_Phrase";
    }
    // Reached only for a value outside the enum; an empty name then makes the property read in
    // ManagerService fail, and that failure is caught.
    return "";
}

Variant ManagerService(const Variant& Manager, TManagerService Service) {
    DispatchPtr obj = ObjectOf(Manager);
    if (!obj)
        return Variant();
    try {
        // A failed property read and a non-object result both leave the service unassigned.
        Variant service = OleGet(obj, ManagerServiceProperty(Service));
        // Only an object counts as the service; anything else leaves it unassigned.
        return IsObjectAssigned(service) ? service : Variant();
    } catch (const Exception&) {
        return Variant();
    }
}

namespace {
const char* ConvertCallName(TConvertCall call) {
    // Any value other than BIG5toGB selects GBtoBig5.
    return call == TConvertCall::BIG5toGB ? "BIG5toGB" : "GBtoBig5";
}
} // namespace

Variant ManagerConvertValue(const Variant& Manager, TConvertCall Call, Variant& Value) {
    DispatchPtr obj = ObjectOf(Manager);
    // Without a manager, Value comes back as it was.
    if (!obj)
        return Value;
    // Value goes by reference, so the object may change the caller's variable as well as return a
    // result.
    return CallWith(obj, ConvertCallName(Call), {Variant::ByRef(Value)});
}

Variant ManagerConvertElement(const Variant& Manager, TConvertCall Call, const Variant& Value) {
    DispatchPtr obj = ObjectOf(Manager);
    if (!obj)
        return Value;
    // Value goes by value here, so the caller's variable stays as it is.
    return CallWith(obj, ConvertCallName(Call), {Value});
}

std::string ManagerBig5ToGBText(const Variant& Manager, std::string& Text) {
    return ManagerBig5ToGB(Manager, Text).ToString();
}

Variant ManagerBig5ToGB(const Variant& Manager, std::string& Text) {
    DispatchPtr obj = ObjectOf(Manager);
    // Without a manager, Text itself is the answer and is left unchanged.
    if (!obj)
        return Variant(Text);
    TextRef t(Text);
    Variant answer = CallWith(obj, "Big5ToGB", {t.Arg()});
    t.WriteBack();
    return answer;
}

// --- services ----------------------------------------------------------------------------------

Variant VarManagerGetSysInfo(const Variant& VarManager, std::string& CompanyCode) {
    DispatchPtr obj = ObjectOf(VarManager);
    if (!obj)
        return Variant();
    TextRef c(CompanyCode);
    Variant answer = CallWith(obj, "GetSysInfo", {c.Arg()});
    c.WriteBack();
    return answer;
}

bool ValidatorCheckValue(const Variant& Validator, std::string& Table, std::string& Key,
                         std::string& DataSourceCode, Variant& Params, Variant& Result) {
    return CallValidator(Validator, "CheckValue", Table, Key, DataSourceCode, Params, Result);
}

bool ValidatorQueryData(const Variant& Validator, std::string& Table, std::string& Key,
                        std::string& DataSourceCode, Variant& Params, Variant& Result) {
    return CallValidator(Validator, "QueryData", Table, Key, DataSourceCode, Params, Result);
}

Variant F2WindowF2GetData(const Variant& F2Window, const Variant& Params) {
    DispatchPtr obj = ObjectOf(F2Window);
    if (!obj)
        return Variant();
    return CallWith(obj, "F2GetData", {Params});
}

Variant CounterGetCounter(const Variant& Counter, const std::string& Name, Variant& Value,
                          const std::string& CompanyCode, const std::string& DataSourceCode) {
    DispatchPtr obj = ObjectOf(Counter);
    if (!obj)
        return Variant();
    // The name is upper-cased, Value goes by reference, and the company and data source codes
    // travel packed in one array.
    return CallWith(
        obj, "GetCounter",
        {UpperAscii(Name), Variant::ByRef(Value), Variant::ArrayOf({CompanyCode, DataSourceCode})});
}

std::string PhraseGetPhrase(const Variant& Phrase, std::string& UserCode,
                            std::string& DataSourceCode, std::intptr_t Window) {
    DispatchPtr obj = ObjectOf(Phrase);
    if (!obj)
        return {};
    TextRef u(UserCode), d(DataSourceCode);
    // The window handle is passed through WindowArgument; both texts may be rewritten by the call.
    Variant answer = CallWith(obj, "GetPhrase", {u.Arg(), d.Arg(), WindowArgument(Window)});
    u.WriteBack();
    d.WriteBack();
    return answer.ToString();
}

// --- the quick-date picker -------------------------------------------------------------------

std::string InputDayShowInputDay(const Variant& InputDay, bool Calendar,
                                 const std::string& InitialDate,
                                 const std::string& DataSourceCode) {
    DispatchPtr obj = ObjectOf(InputDay);
    if (!obj)
        return {};
    // The calendar switch, the initial date and the data source travel as one three-element array.
    return CallWith(obj, "ShowInputDay",
                    {Variant::ArrayOf({Calendar, InitialDate, DataSourceCode})})
        .ToString();
}

// --- the application server ------------------------------------------------------------------

std::string ServerRequest(const Variant& Server, const Variant& Request) {
    DispatchPtr obj = ObjectOf(Server);
    // Without a server the answer is the RequestRefused text rather than an empty string.
    if (!obj)
        return RequestRefused;
    return CallWith(obj, "Request", {Request}).ToString();
}

std::string ServerErrorDescript(const Variant& Server) {
    DispatchPtr obj = ObjectOf(Server);
    if (!obj)
        return {};
    return OleGet(obj, "ErrorDescript").ToString();
}

Variant ServerGetPower(const Variant& Server, const std::string& DataSourceCode,
                       const std::string& UserCode, const std::string& ProgramCode) {
    DispatchPtr obj = ObjectOf(Server);
    if (!obj)
        return Variant();
    // The fourth element of the argument array is always an empty string.
    return CallWith(obj, "GetPower",
                    {Variant::ArrayOf({DataSourceCode, UserCode, ProgramCode, std::string()})});
}

} // namespace nuv
