/*
 * Holds the base state of a request form: it fills the request header, collects condition texts
 * and data, and hands most other work to free functions in nuv that take the state itself.
 * THandlerList keeps named event handlers in save order, matched by name without regard to ASCII
 * case. The constructor binds three event methods to this object. When one of them runs and an
 * Exception rises, it sets CheckFailed and queues the text as a failure instead of letting it
 * leave the event.
 */
#include "runtime/BaseGeneState.h"

#include "platform/AsciiText.h"
#include "platform/DateTime.h"
#include "runtime/DLLFunc.h"
#include "runtime/DialogText.h"
#include "runtime/FieldChecks.h"
#include "runtime/FieldWiring.h"
#include "runtime/NuMsg.h"
#include "runtime/RequestBlock.h"
#include "request/RequestLayout.h"

namespace nuv {

// --- THandlerList -----------------------------------------------------------------------------

void THandlerList::Save(const std::string& key, const TMethod& handler) {
    // Unassigned handlers are dropped, and so is a key already saved under any ASCII casing, so
    // the first handler saved for a name is the one kept.
    if (handler.Assigned() && !Contains(key))
        entries_.emplace_back(key, handler);
}

// A linear search in save order that gives an unassigned TMethod when no name matches.
TMethod THandlerList::Find(const std::string& key) const {
    for (const auto& [name, handler] : entries_)
        if (SameTextAscii(name, key))
            return handler;
    return {};
}

bool THandlerList::Contains(const std::string& key) const {
    // This works because Save never stores an unassigned handler, so an unassigned result can only
    // mean the key is missing.
    return Find(key).Assigned();
}

// --- TBaseGeneState --------------------------------------------------------------------------

TBaseGeneState::TBaseGeneState()
    : OnDateFieldEnter(this, &TBaseGeneState::DateFieldEnter),
      OnDateFieldExit(this, &TBaseGeneState::DateFieldExit),
      OnRequiredExit(this, &TBaseGeneState::RequiredExit) {
    HostValues = Variant::MakeNull();
}

TBaseGeneState::~TBaseGeneState() = default;

TComponent* TBaseGeneState::FindDialogComponent(const std::string& Name) {
    // An empty name gives nullptr without searching the dialog form.
    return Name.empty() ? nullptr : DialogForm().FindComponent(Name);
}

bool TBaseGeneState::FillRequestHeader(Variant& Header, std::int32_t) {
    // The order of this array follows the header positions from HeaderAt::Program on. Program code
    // and request class are upper-cased, and the time stamp is taken at the moment of the call.
    const Variant values[] = {UpperAscii(ProgramCode),
                              Variant(EnvironmentCount),
                              Variant(ConditionCount),
                              CompanyCode,
                              UserCode,
                              DataSourceCode,
                              Variant::FromDate(Now()),
                              ServerClassName,
                              UpperAscii(RequestClass)};
    // Positions 1 to 9, in header order (RequestLayout.h).
    const int low = Header.ArrayLowBound(), high = Header.ArrayHighBound();
    // Positions outside the header's bounds are skipped. If the header array ends before
    // BaseHeaderSize, the later values are left out rather than written past its end.
    for (int i = HeaderAt::Program; i <= BaseHeaderSize; ++i)
        if (i >= low && i <= high)
            Header[i] = values[i - HeaderAt::Program];
    // This always reports success, whatever the header's bounds were.
    return true;
}

bool TBaseGeneState::CollectConditionText(Variant& Texts, std::int32_t) {
    // With no conditions there is nothing to collect, and that counts as success.
    if (ConditionCount < 1)
        return true;
    return BaseConditionText(*this, Texts, ConditionCount);
}

bool TBaseGeneState::CollectConditionData(Variant& Data, std::int32_t) {
    if (ConditionCount < 1)
        return true;
    return BaseConditionData(*this, Data, ConditionCount);
}

bool TBaseGeneState::ApplyCustomValues(const Variant&) {
    // The base state applies no custom values and reports false.
    return false;
}

void TBaseGeneState::PostMessageRef(const std::string& Refs) {
    nuv::PostMessageRef(*this, Refs);
}

void TBaseGeneState::AddFailureText(const std::string& Text) {
    nuv::AddFailureText(*this, Text);
}

int TBaseGeneState::ShowMessageById(const std::string& Type, const std::string& Id,
                                    const std::vector<std::string>& Args) {
    return nuv::ShowMessageById(*this, Type, Id, Args);
}

std::int32_t TBaseGeneState::GetDateLayout() {
    return nuv::GetDateLayout(*this);
}

std::string TBaseGeneState::GetDateSeparator() {
    return nuv::GetDateSeparator(*this);
}

void TBaseGeneState::GetSetting(const std::string& Key, std::string& Value) {
    Value = nuv::GetSetting(*this, Key);
}

void TBaseGeneState::SetProgramCode(const std::string& Code) {
    nuv::SetProgramCode(*this, Code);
}

void TBaseGeneState::BuildCaption(const std::string& Name) {
    nuv::BuildCaption(*this, Name);
}

void TBaseGeneState::SetIdentity(const Variant& Param) {
    nuv::SetIdentity(*this, Param);
}

void TBaseGeneState::RemoteCall(const std::string& Name, Variant& Params, Variant& Result) {
    nuv::RemoteCall(*this, Name, Params, Result);
}

void TBaseGeneState::ToDisplayText(const Variant& Value, Variant& Result) {
    Result = ConvertToDisplay(*this, Value);
}

void TBaseGeneState::FromStorageText(const Variant& Value, Variant& Result) {
    Result = ConvertFromStorage(*this, Value);
}

bool TBaseGeneState::CheckDateField(TControl* Control, bool Setup) {
    std::string failRef;
    bool ok = nuv::CheckDateField(*this, Control, Setup, failRef);
    // A failure reference is posted as a message, while the check result is still returned to the
    // caller unchanged.
    if (!failRef.empty())
        nuv::PostMessageRef(*this, failRef);
    return ok;
}

bool TBaseGeneState::CheckYearMonthField(TControl* Control, bool Setup) {
    std::string failRef;
    bool ok = nuv::CheckYearMonthField(*this, Control, Setup, failRef);
    if (!failRef.empty())
        nuv::PostMessageRef(*this, failRef);
    return ok;
}

void TBaseGeneState::SetDateFields(const std::string& Names) {
    nuv::SetDateFields(*this, Names);
}

void TBaseGeneState::RunExitHandler(TControl* Control, const std::string& EventName) {
    nuv::RunExitHandler(*this, Control, EventName);
}

void TBaseGeneState::SetConditionCount(std::int32_t N) {
    nuv::SetConditionCount(*this, N);
}

// The installed handlers run inside event dispatch: a failure of the general class is queued
// as a failure text instead of leaving the handler.
void TBaseGeneState::DateFieldEnter(TObject* Sender) {
    try {
        // A sender that is not a TControl reaches the handler as nullptr through the dynamic_cast.
        HandleDateFieldEvent(*this, dynamic_cast<TControl*>(Sender), "OnEnter");
    } catch (const Exception& e) {
        // Only Exception is caught here; anything else still leaves the event handler.
        CheckFailed = true;
        nuv::AddFailureText(*this, e.what());
    }
}

void TBaseGeneState::DateFieldExit(TObject* Sender) {
    try {
        HandleDateFieldEvent(*this, dynamic_cast<TControl*>(Sender), "OnExit");
    } catch (const Exception& e) {
        CheckFailed = true;
        nuv::AddFailureText(*this, e.what());
    }
}

void TBaseGeneState::RequiredExit(TObject* Sender) {
    try {
        HandleRequiredClick(*this, dynamic_cast<TControl*>(Sender));
    } catch (const Exception& e) {
        CheckFailed = true;
        nuv::AddFailureText(*this, e.what());
    }
}

} // namespace nuv
