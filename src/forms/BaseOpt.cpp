/*
 * Extends the base report dialog with run scheduling. The system page gains a choice of running at
 * once, queuing or running at a set date and time, notification boxes, a keep-window box, and a
 * periodic-job button that reveals a hidden page. The radio handlers enable the time panel and
 * reinstall the required fields through InstallRequiredFields, whose flag tells SetRequiredFields
 * whether the option pages' own fields are being set or a descendant's. On OK, PrepareRequest
 * builds the request and completes the periodic part when the button is down, FillRequestHeader
 * writes class, run mode, run time and notification, and the reply decides the message and whether
 * the dialog closes.
 */
#include "forms/BaseOpt.h"

#include "request/ScheduleRules.h"
#include "platform/AsciiText.h"
#include "platform/DateTime.h"
#include "runtime/DLLFunc.h"
#include "runtime/FieldChecks.h"
#include "runtime/NuMsg.h"
#include "support/HostObjects.h"
#include "support/LibStrs.h"
#include "request/RequestLayout.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace nuv {

namespace {

// The code page the request's byte texts are written in before they are sent.
constexpr int RequestCodePage = 950;

// A text put into a message reference as one argument. The reference cuts its arguments at
// ";", so a server text such as "runs every day; first run at ..." would lose everything after
// its first semicolon (and more than ten would make the reference unusable); the full-width
// semicolon keeps the text whole and readable.
std::string MessageArgument(const std::string& text) {
    // Example: "a;b" becomes "a；b", and a text without ";" is returned unchanged.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == ';')
            out += "；";
        else
            out += c;
    }
    return out;
}

// One part of a time of day written in a spin edit: one or two digits within 0..limit.
// Anything else (an emptied field, a sign, a number typed beyond the range) is no time.
std::optional<int> TimePart(const std::string& text, int limit) {
    // Example: " 7 " and "07" give 7; "24" with a limit of 23, "-1" and "123" give no value.
    const std::string_view t = TrimBlanks(text);
    if (t.empty() || t.size() > 2)
        return std::nullopt;
    int value = 0;
    for (char c : t) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > limit)
        return std::nullopt;
    return value;
}

// The component name of a required-fields item "name[;flag[;part]]", trimmed.
std::string ItemName(const std::string& item) {
    // Example: " edDate ; Y " gives "edDate"; fields are counted from 1.
    return std::string(TrimBlanks(GetDelimitedField(item, ";", 1)));
}

// True when the comma-separated list holds an item of that name (without case).
bool ListNames(const std::string& list, const std::string& name) {
    // Example: "edDate;Y, edHour" holds "EDHOUR", because each item's name is trimmed and compared
    // without case.
    const int n = FieldCount(list, ",");
    for (int i = 1; i <= n; ++i)
        if (SameTextAscii(ItemName(GetDelimitedField(list, ",", i)), name))
            return true;
    return false;
}

} // namespace

// --- construction ----------------------------------------------------------------------------

const TClassInfo& TfrmBaseOpt::StaticClassInfo() {
    static const TClassInfo info = TClassInfo("TfrmBaseOpt", &TfrmBaseGene::StaticClassInfo());
    return info;
}

TfrmBaseOpt::TfrmBaseOpt(TComponent* AOwner) : TfrmBaseGene(AOwner) {
    SetName("frmBaseOpt");

    grpGenTime = new TGroupBox(this);
    grpGenTime->SetName("grpGenTime");
    grpGenTime->SetParent(tsOption2);
    grpGenTime->SetCaption("產生時間");
    grpGenTime->SetBounds(8, 35, 220, 115);

    auto radio = [this](const char* name, const char* caption, const char* hint, int top) {
        auto* r = new TNuRadioButton(this);
        r->SetName(name);
        r->SetParent(grpGenTime);
        r->SetBounds(12, top, 196, 18);
        r->SetCaption(caption);
        r->SetHint(hint);
        r->SetShowHint(true);
        return r;
    };
    // The three radios stack 18 pixels apart inside the group box, above the time panel at top 70.
    rdoRealTime = radio("rdoRealTime", "即時產生資料", "資料需要立即產生", 16);
    rdoQueue = radio("rdoQueue", "置入工作佇列", "排入工作佇列等候執行", 34);
    rdoExceptTime = radio("rdoExceptTime", "依下列時程產生資料", "依設定時間產生報表", 52);
    // Checked as designed, before the handlers are bound: building the form is no click.
    rdoQueue->SetChecked(true);
    // Real time and queue share one handler, since either one turns the time panel off.
    rdoRealTime->OnClick = TNotifyEvent(this, &TfrmBaseOpt::rdoQueueClick);
    rdoQueue->OnClick = TNotifyEvent(this, &TfrmBaseOpt::rdoQueueClick);
    rdoExceptTime->OnClick = TNotifyEvent(this, &TfrmBaseOpt::rdoExceptTimeClick);

    pnlTime = new TPanel(this);
    pnlTime->SetName("pnlTime");
    pnlTime->SetParent(grpGenTime);
    pnlTime->SetCaption("");
    pnlTime->SetBevelOuter(bvNone);
    pnlTime->SetBounds(28, 70, 186, 42);
    // Disabled until the scheduled choice turns it on in rdoExceptTimeClick.
    pnlTime->SetEnabled(false);

    edDate = new TMaskEdit(this);
    edDate->SetName("edDate");
    edDate->SetParent(pnlTime);
    edDate->SetBounds(0, 0, 96, 20);
    edDate->SetHint("[F2]日期快手");
    edDate->SetShowHint(true);
    edDate->OnEnter = TNotifyEvent(this, &TfrmBaseOpt::edDateEnter);
    edDate->OnExit = TNotifyEvent(this, &TfrmBaseOpt::edDateExit);

    btnDate = new TF2Button(this);
    btnDate->SetName("btnDate");
    btnDate->SetParent(pnlTime);
    btnDate->SetAutoAlign(false);
    btnDate->SetF2Control(edDate);
    btnDate->SetGlyphIndex(9);
    btnDate->SetHint("日期快手");
    btnDate->SetBounds(98, 0, 20, 20);
    btnDate->SetFlat(true);

    // Each spin edit allows 0 to maxValue and at most two characters; FillRequestHeader still
    // reads its text through TimePart.
    auto spin = [this](const char* name, int maxValue, const char* hint, int left) {
        auto* s = new TSpinEdit(this);
        s->SetName(name);
        s->SetParent(pnlTime);
        s->SetBounds(left, 22, 40, 20);
        s->SetMinValue(0);
        s->SetMaxValue(maxValue);
        s->SetMaxLength(2);
        s->SetValue(0);
        s->SetHint(hint);
        s->SetShowHint(true);
        return s;
    };
    auto label = [this](const char* name, const char* caption, int left) {
        auto* l = new TLabel(this);
        l->SetName(name);
        l->SetParent(pnlTime);
        l->SetCaption(caption);
        l->SetBounds(left, 25, 14, 14);
        return l;
    };
    edHour = spin("edHour", 23, "時間: 時", 0);
    edMin = spin("edMin", 59, "時間: 分", 62);
    edSec = spin("edSec", 59, "時間: 秒", 124);
    lalHour = label("lalHour", "時", 42);
    lblMin = label("lblMin", "分", 104);
    lblSec = label("lblSec", "秒", 166);

    grpAlarm = new TGroupBox(this);
    grpAlarm->SetName("grpAlarm");
    grpAlarm->SetParent(tsOption2);
    grpAlarm->SetCaption("通知方式");
    grpAlarm->SetBounds(8, 154, 220, 52);

    auto check = [this](const char* name, const char* caption, TWinControl* parent) {
        auto* c = new TBitCheckBox(this);
        c->SetName(name);
        c->SetParent(parent);
        c->SetCaption(caption);
        return c;
    };
    chkAlarm = check("chkAlarm", "顯示訊息", grpAlarm);
    chkAlarm->SetBounds(12, 22, 96, 18);
    chkNuPager = check("chkNuPager", "B.B.CALL", grpAlarm);
    chkNuPager->SetBounds(112, 22, 96, 18);
    chkKeepFrame = check("chkKeepFrame", "執行畫面保留", tsOption2);
    chkKeepFrame->SetBounds(15, 214, 120, 18);

    btnPeriod = new TSpeedButton(this);
    btnPeriod->SetName("btnPeriod");
    btnPeriod->SetParent(Panel1);
    btnPeriod->SetCaption("週期性");
    btnPeriod->SetHint("週期性工作設定");
    btnPeriod->SetShowHint(true);
    // Group index 2 with AllowAllUp makes the button a toggle that stays down. Its Down state
    // marks the request as periodic in PrepareRequest, FillRequestHeader, InitDialog and the radio
    // handlers.
    btnPeriod->SetGroupIndex(2);
    btnPeriod->SetAllowAllUp(true);
    btnPeriod->OnClick = TNotifyEvent(this, &TfrmBaseOpt::btnPeriodClick);

    tsPeriodOption = new TTabSheet(this);
    tsPeriodOption->SetName("tsPeriodOption");
    tsPeriodOption->SetPageControl(pgOption);
    tsPeriodOption->SetCaption("週期性設定");
    // The tab stays hidden until InitDialog finds the periodic button down.
    tsPeriodOption->SetTabVisible(false);
    CreatePeriodPage();

    // This level's OK and Cancel replace the base's.
    btnOk->OnClick = TNotifyEvent(this, &TfrmBaseOpt::btnOkClick);
    btnCancel->OnClick = TNotifyEvent(this, &TfrmBaseOpt::btnCancelClick);
}

TfrmBaseOpt::~TfrmBaseOpt() = default;

// --- virtual operations ----------------------------------------------------------------------

void TfrmBaseOpt::LoadUserRights() {
    try {
        // ServerObject comes from the base's ConnectServer, so this runs from InitDialog only
        // after the base has connected.
        const Variant answer = ServerGetPower(ServerObject, DataSourceCode, UserCode, ProgramCode);
        if (answer.IsEmpty())
            return; // no server object: nothing to apply
        ApplyUserRights(answer);
    } catch (const Exception& e) {
        // Without the rights the dialog stays usable with the switches it has.
        TBaseGeneState::AddFailureText(e.what());
    }
}

void TfrmBaseOpt::ApplyUserRights(const Variant& Answer) {
    // The answer must be a one-dimensional array reaching element 1 with a scalar there; anything
    // else leaves UserGroup and both F2 flags as they were.
    if (!Answer.IsArray() || Answer.ArrayDimCount() != 1 || Answer.ArrayLowBound() > 1 ||
        Answer.ArrayHighBound() < 1 || Answer[1].IsArray()) {
        TBaseGeneState::AddFailureText(
            "The server's rights answer (GetPower) is not an array holding the rights text at "
            "element 1; the user's rights were left as they were");
        return;
    }
    const std::string rights = Answer[1].ToString();
    // Field 1 of the comma-separated rights is the user group and field 4 a flag text. A 7th or
    // 8th character of "N" turns F2Flag1 or F2Flag2 off. Example: "YYYYYYNY" gives F2Flag1 false
    // and F2Flag2 true, and a shorter text leaves both true. OpenF2Window passes both flags on.
    UserGroup = GetDelimitedField(rights, ",", 1);
    const std::string flags = GetDelimitedField(rights, ",", 4);
    F2Flag1 = flags.size() < 7 || flags[6] != 'N';
    F2Flag2 = flags.size() < 8 || flags[7] != 'N';
    UserRightsApplied();
}

void TfrmBaseOpt::LayoutSystemPage() {
    // The base's layout runs first; this level then asks for at least 340 by 275 pixels.
    TfrmBaseGene::LayoutSystemPage();
    if (Width() < 340)
        SetWidth(340);
    if (Height() < 275)
        SetHeight(275);
    grpGenTime->SetBounds(8, 35, 220, 115);
    grpAlarm->SetBounds(8, 154, 220, 52);
    chkKeepFrame->SetBounds(15, 214, chkKeepFrame->Width(), chkKeepFrame->Height());
    // The page must show the keep-window box whole; where the frame around the page takes more
    // room than the form allows for (a taller tab row), the form grows by the difference.
    const int missing = chkKeepFrame->Top() + chkKeepFrame->Height() + 6 - tsOption2->Height();
    if (missing > 0)
        SetHeight(Height() + missing);
    // Tab orders count within each parent: the page's four parts, the group's radios and time
    // panel, the panel's fields and the alarm boxes. pgOptionChange reads the page level when it
    // picks the first control.
    edPrintDate->SetTabOrder(0);
    grpGenTime->SetTabOrder(1);
    grpAlarm->SetTabOrder(2);
    chkKeepFrame->SetTabOrder(3);
    rdoRealTime->SetTabOrder(0);
    rdoQueue->SetTabOrder(1);
    rdoExceptTime->SetTabOrder(2);
    pnlTime->SetTabOrder(3);
    edDate->SetTabOrder(0);
    edHour->SetTabOrder(1);
    edMin->SetTabOrder(2);
    edSec->SetTabOrder(3);
    chkAlarm->SetTabOrder(0);
    chkNuPager->SetTabOrder(1);
}

bool TfrmBaseOpt::PrepareRequest() {
    // The periodic part is completed only when the base request succeeded and the periodic button
    // is down.
    bool result = TfrmBaseGene::PrepareRequest();
    if (result && btnPeriod->Down())
        result = CompletePeriodicRequest();
    return result;
}

void TfrmBaseOpt::DefineProgram() {
    TfrmBaseGene::DefineProgram();
    TBaseGeneState::SetDateFields("edDate,meStartDate,meEndDate");
    EnvironmentCount = 12;
    ServiceFlags = sf_F2Window;
}

void TfrmBaseOpt::SetRequiredFields(const std::string& Names) {
    // Example with the flag set: RequiredFields "edDate,meX,edCust;Y", where meX lies on the
    // periodic page and edCust on the basic page, with Names "edDate". edDate is skipped, meX is
    // dropped and "edCust;Y" is kept whole, giving "edDate,edCust;Y".
    std::string kept;
    const int n = FieldCount(RequiredFields, ",");
    for (int i = 1; i <= n; ++i) {
        const std::string item(TrimBlanks(GetDelimitedField(RequiredFields, ",", i)));
        const std::string name = ItemName(item);
        // Empty names, names already kept and names that Names lists again are skipped, so no
        // field appears twice.
        if (name.empty() || ListNames(kept, name) || ListNames(Names, name))
            continue;
        // A name with no matching component is dropped from the list.
        auto* control = dynamic_cast<TWinControl*>(FindComponent(name));
        if (control == nullptr)
            continue;
        // The page that holds the control: the child of the page control (or of the form).
        TWinControl* page = control;
        // Climbs until the next parent is the page control, the form or nothing, giving the page
        // that holds the field.
        while (page->Parent() != nullptr && page->Parent() != pgOption && page->Parent() != this)
            page = page->Parent();
        const bool ownPage = page == tsOption2 || page == tsPeriodOption;
        // Without the flag (a descendant's call) own-page fields are kept by name only, and their
        // flag and part are dropped.
        if (SettingOwnRequired && !ownPage)
            kept += "," + item;
        else if (!SettingOwnRequired && ownPage)
            kept += "," + name;
    }
    std::string list(TrimBlanks(Names));
    // With an empty Names the leading comma of kept is removed; otherwise that comma separates
    // Names from the kept fields.
    if (list.empty() && !kept.empty())
        kept.erase(0, 1);
    TfrmBaseGene::SetRequiredFields(list + kept);
}

bool TfrmBaseOpt::InitDialog(const Variant& Param) {
    // A failed base initialisation stops here, before the keep-window state and the rights are
    // touched.
    const bool result = TfrmBaseGene::InitDialog(Param);
    if (!result)
        return false;
    edDate->SetText("");
    // A program attribute of "Y" checks the keep-window box, "N" unchecks it, and any other value
    // greys it.
    if (ProgramAttr == "Y")
        chkKeepFrame->SetState(cbChecked);
    else if (ProgramAttr == "N")
        chkKeepFrame->SetState(cbUnchecked);
    else
        chkKeepFrame->SetState(cbGrayed);
    LoadUserRights();
    // Only the stand-alone build shows the dialog from here.
    if (!IsDllVersion())
        SetVisible(true);
    tsPeriodOption->SetTabVisible(btnPeriod->Down());
    PeriodDefaultsPending = true;
    return result;
}

bool TfrmBaseOpt::FillRequestHeader(Variant& Header, std::int32_t Count) {
    // The base fills the common header first and its result is kept unless the schedule fails. A
    // header shorter than RunOptionsHeaderSize returns false before anything is written.
    bool result = TfrmBaseGene::FillRequestHeader(Header, Count);
    if (!Header.IsArray() || Header.ArrayHighBound() < RunOptionsHeaderSize)
        return false;
    const bool periodic = btnPeriod->Down();
    if (periodic)
        Header[HeaderAt::RequestClass] = PeriodicRequestClass(RequestClass);
    // RunAt defaults to now; only the scheduled mode replaces it.
    Header[HeaderAt::RunAt] = Variant::FromDate(Now());
    if (rdoQueue->Checked()) {
        Header[HeaderAt::RunMode] = static_cast<int>(RunMode::Queue);
    } else if (rdoRealTime->Checked()) {
        Header[HeaderAt::RunMode] = static_cast<int>(RunMode::AtOnce);
    } else {
        Header[HeaderAt::RunMode] = static_cast<int>(RunMode::AtTime);
        try {
            TDateTime date = 0;
            if (periodic) {
                std::string hour, minute;
                // A periodic job takes its first run's date, hour and minute from the periodic
                // page, and the time spin edits are overwritten with them, seconds "00".
                FirstRunDate = PeriodicFirstRun(hour, minute);
                date = DateFromYYYYMMDD(FirstRunDate);
                edHour->SetText(hour);
                edMin->SetText(minute);
                edSec->SetText("00");
            } else {
                date = ParseDateByLayout(edDate->Text(),
                                         static_cast<TDateType>(TBaseGeneState::GetDateLayout()),
                                         TBaseGeneState::GetDateSeparator());
            }
            const auto hour = TimePart(edHour->Text(), 23);
            const auto minute = TimePart(edMin->Text(), 59);
            const auto second = TimePart(edSec->Text(), 59);
            // A date that cannot be read is no schedule: sending it would ask for a run on the
            // calendar's day 0.
            if (date == 0 || !hour || !minute || !second)
                throw Exception("The scheduled date and time cannot be read");
            // The time is added to the date as a fraction of a day; 12:00:00, for example, adds
            // 0.5.
            Header[HeaderAt::RunAt] =
                Variant::FromDate(date + EncodeTime(*hour, *minute, *second, 0));
        } catch (const Exception&) {
            // An unreadable schedule falls back to the queue, posts an error reference built from
            // the two message texts and makes the result false.
            Header[HeaderAt::RunMode] = static_cast<int>(RunMode::Queue);
            TBaseGeneState::PostMessageRef("E;000005;" +
                                           MessageArgument(GetMessageText(*this, "I", "000009") +
                                                           GetMessageText(*this, "I", "000010")));
            result = false;
        }
    }
    // Notification follows the two boxes in every run mode.
    Header[HeaderAt::Notify] = NotifyCode(chkAlarm->Checked(), chkNuPager->Checked());
    return result;
}

void TfrmBaseOpt::AfterConnect(TBaseGeneConnection& Connection) {
    TfrmBaseGene::AfterConnect(Connection);
    // The server object is named after the base hook has run; ConnectServer then creates or opens
    // it under that name.
    Connection.ServerName = "ReportCounterS.dmReportCounter";
}

void TfrmBaseOpt::DoF2Lookup(Word Key, TControl* Control) {
    // The base moves the focus and handles the print date; this level adds its own three date
    // edits.
    TfrmBaseGene::DoF2Lookup(Key, Control);
    auto* edit = dynamic_cast<TCustomEdit*>(Control);
    if (edit == nullptr)
        return;
    if (Control == edDate || Control == meStartDate || Control == meEndDate) {
        std::string result;
        PickDate(edit->Text(), result);
        edit->SetText(result);
    }
}

// --- the periodic job's first run ------------------------------------------------------------

std::string TfrmBaseOpt::PeriodicFirstRun(std::string& Hour, std::string& Minute) {
    // BuildCycleSpec fills CycleSpec before it is read below.
    BuildCycleSpec();
    Hour = sePeriodHour->Text();
    Minute = sePeriodMin->Text();
    // For an hour-minute cycle the start date, in storage form, is itself the first run; other
    // cycles have ComputeFirstRun derive it from the start date and CycleSpec.
    const std::string start = DateTextToStorage(*this, meStartDate->Text());
    const bool hourMinute =
        CycleSpec.IsArray() && CycleSpec.ArrayHighBound() >= 0 &&
        CycleSpec[CycleSpec.ArrayLowBound()].IsNumeric() &&
        CycleSpec[CycleSpec.ArrayLowBound()].ToInt() == static_cast<int>(CycleMode::HourMinute);
    return hourMinute ? start : ComputeFirstRun(start, CycleSpec);
}

void TfrmBaseOpt::InstallRequiredFields(std::initializer_list<std::string> Lists) {
    // Joins the non-empty lists with commas; for example, {"", "edDate"} gives "edDate".
    std::string names;
    for (const std::string& list : Lists) {
        if (list.empty())
            continue;
        if (!names.empty())
            names += ",";
        names += list;
    }
    // The flag is raised only for this call and is lowered on both the normal and the throwing
    // path, so a descendant's later call sees it false.
    SettingOwnRequired = true;
    try {
        SetRequiredFields(names);
    } catch (...) {
        SettingOwnRequired = false;
        throw;
    }
    SettingOwnRequired = false;
}

// --- event handlers --------------------------------------------------------------------------

void TfrmBaseOpt::FormCreate(TObject* Sender) {
    TfrmBaseGene::FormCreate(Sender);
    // This level's button column: 72-pixel buttons, 40 pixels apart, with the periodic button
    // third.
    btnOk->SetBounds(10, 5, 72, 26);
    btnCancel->SetBounds(10, 45, 72, 26);
    btnPeriod->SetBounds(10, 85, 72, 26);
    // The custom-condition buttons go below the periodic button instead of under it.
    USERBTN01->SetBounds(10, 125, 72, 26);
    USERBTN02->SetBounds(10, 125, 72, 26);
    edDate->SetText("");
}

void TfrmBaseOpt::rdoQueueClick(TObject*) {
    pnlTime->SetEnabled(false);
    // Leaving the scheduled mode drops edDate from the required fields and keeps the periodic
    // page's ones.
    TimeRequiredFields.clear();
    InstallRequiredFields({CycleRequiredFields, RangeRequiredFields, TimeRequiredFields});
}

void TfrmBaseOpt::rdoExceptTimeClick(TObject*) {
    // Acts only while the scheduled radio is checked.
    if (!rdoExceptTime->Checked())
        return;
    pnlTime->SetEnabled(true);
    TimeRequiredFields = "edDate";
    // The periodic page's fields are required only while the periodic button is down.
    if (btnPeriod->Down())
        InstallRequiredFields({CycleRequiredFields, RangeRequiredFields, TimeRequiredFields});
    else
        InstallRequiredFields({TimeRequiredFields});
}

void TfrmBaseOpt::edDateEnter(TObject*) {}

void TfrmBaseOpt::edDateExit(TObject*) {}

void TfrmBaseOpt::btnOkClick(TObject* Sender) {
    // The base handler is empty and runs first.
    TfrmBaseGene::btnOkClick(Sender);
    if (!PrepareRequest())
        return;
    std::string reply;
    try {
        // The request's texts become wide strings, read in RequestCodePage, before they are sent.
        Request = ToWideVariant(Request, RequestCodePage);
        reply = ServerRequest(ServerObject, Request);
    } catch (const std::exception&) {
        // A call that fails, a dead connection or an answer that is no text: not accepted.
        reply = "ERROR";
    }
    // self turns false once the form has been freed; it is checked after the message below, which
    // may stay open for a while.
    TComponentRef<TfrmBaseOpt> self(this);
    if (SameTextAscii(reply, "ERROR")) {
        std::string why;
        try {
            // If even the error description cannot be fetched, the exception's own text is shown
            // instead.
            why = ServerErrorDescript(ServerObject);
        } catch (const std::exception& e) {
            why = e.what();
        }
        TBaseGeneState::PostMessageRef("E;000013;" + MessageArgument(why));
        return;
    }
    // Accepted: recorded before the message, which a person may leave open for a while.
    RequestAccepted = 1;
    ServerReply = reply;
    // The message code gets a minus sign when NormalMessages is false, that is, for a host run
    // mode other than 0 or 1.
    TBaseGeneState::PostMessageRef((NormalMessages ? "I;000004;" : "I;-000004;") +
                                   MessageArgument(reply));
    if (!self)
        return;
    // The dialog stays open only when the keep-window box is checked and the dialog is visible; an
    // automatic run, which clicks OK before the dialog is shown, always closes it.
    if (!(chkKeepFrame->Checked() && Visible()))
        Close();
}

void TfrmBaseOpt::btnCancelClick(TObject* Sender) {
    TfrmBaseGene::btnCancelClick(Sender);
    // RequestAccepted is set to 2 after Close has been asked for; an accepted request sets it to
    // 1.
    RequestAccepted = 2;
}

} // namespace nuv
