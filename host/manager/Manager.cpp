/*
 * Builds a scripting-callable Manager object whose methods and five service properties all work on
 * one shared TManagerState, which holds the database and a Chinese converter. Each service
 * property hands out a new object holding the same state pointer, so every service reads whatever
 * database the Manager's Connect chose, or the configured one opened lazily on first use. Look-ups
 * go through named queries: RequireQuery finds the query, QueryParams flattens the caller's
 * parameters, RequireParamCount checks them, and Db().Rows runs the SQL. Methods that open windows
 * first check that the host runs a QApplication.
 */
#include "Manager.h"

#include "ChineseConverter.h"
#include "ConditionSets.h"
#include "DemoDatabase.h"
#include "HelpWindow.h"
#include "LookupWindow.h"
#include "ManagerArgs.h"
#include "NamedQueries.h"

#include "platform/LateBinding.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cctype>

namespace nuv::host {

namespace {

// What the Manager and its services share: the database (opened once) and the converters.
class TManagerState {
public:
    // Each call replaces the held database, and an empty path falls back to
    // TDemoDatabase::ConfiguredPath(); services already handed out share this state and so see the
    // new database.
    void Connect(const std::string& path) {
        db_ =
            std::make_shared<TDemoDatabase>(path.empty() ? TDemoDatabase::ConfiguredPath() : path);
    }
    // Opens the configured database on first use when Connect was never called, so services work
    // without an explicit Connect.
    TDemoDatabase& Db() {
        if (!db_)
            Connect({});
        return *db_;
    }
    TChineseConverter& Converter() { return converter_; }

private:
    DemoDatabasePtr db_;
    TChineseConverter converter_;
};
using StatePtr = std::shared_ptr<TManagerState>;

// Windows need the application object of the host's UI thread.
void RequireApplication(const char* what) {
    // qobject_cast yields null when the instance is a plain QCoreApplication or absent, so a
    // console host gets an Exception instead of creating widgets without a QApplication.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw Exception(std::string(what) + " needs a QApplication in the calling program");
}

// The window a handle names, so that a look-up opens over the dialog that asked for it; the
// active window when the handle names none of this program's windows.
QWidget* WindowOfHandle(const Variant& handle) {
    // Only a positive numeric handle is looked up; 0, empty or an unknown id falls through to the
    // active window, which can itself be null. window() climbs to the top-level window, so a
    // control's handle still parents the dialog.
    const Variant& h = handle.Deref();
    if (h.IsNumeric() && h.ToDouble() > 0)
        if (QWidget* w = QWidget::find(static_cast<WId>(h.ToDouble())))
            return w->window();
    return QApplication::activeWindow();
}

// The parameters of a look-up: an array of scalars, a single scalar, or nothing.
std::vector<std::string> QueryParams(const Variant& params, const std::string& what) {
    // Empty or null gives no parameters, a scalar gives a one-element list, and an array is read
    // element by element as text through TArgList.
    const Variant& p = params.Deref();
    std::vector<std::string> out;
    if (p.IsEmptyOrNull())
        return out;
    if (!p.IsArray()) {
        out.push_back(ScalarText(p, what));
        return out;
    }
    TArgList list(p, 0, what);
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list.Text(i));
    return out;
}

const TNamedQuery& RequireQuery(const std::string& table, const std::string& key) {
    const TNamedQuery* q = FindNamedQuery(table, key);
    // The error lists every known table-key pair, e.g. Unknown look-up "x-y" (known: a-b, c-d), so
    // a caller can see the valid names.
    if (!q) {
        std::string known;
        for (const TNamedQuery& n : NamedQueries())
            known += std::string(known.empty() ? "" : ", ") + n.table + "-" + n.key;
        throw Exception("Unknown look-up \"" + table + "-" + key + "\" (known: " + known + ")");
    }
    return *q;
}

void RequireParamCount(const TNamedQuery& q, const std::vector<std::string>& params, int count,
                       const char* use) {
    // The count must match exactly: a scalar passed to a query needing 2 parameters fails with
    // "takes 2 parameter(s), got 1".
    if (static_cast<int>(params.size()) != count)
        throw EVariantError(std::string(q.table) + "-" + q.key + " " + use + " takes " +
                            std::to_string(count) + " parameter(s), got " +
                            std::to_string(params.size()));
}

Variant RowVariant(const TextRow& row) {
    // Each text cell becomes one element of a one-dimensional Variant array.
    std::vector<Variant> cells(row.begin(), row.end());
    return Variant::ArrayOf(std::move(cells));
}

// --- VarManager ----------------------------------------------------------------------------

class TVarManager : public TAutoObject {
public:
    explicit TVarManager(StatePtr state) : TAutoObject("Com_VarManager"), state_(std::move(state)) {
        AddMethod(
            "GetSysInfo", [this](std::span<Variant> a) { return GetSysInfo(a[0]); }, 1, 1);
    }

private:
    // Answers a two-dimensional array: first index 0 holds setting names and 1 their values,
    // second index is the row in name order. No rows gives a second dimension with bounds 0 to -1.
    Variant GetSysInfo(const Variant& company) {
        TextRows rows = state_->Db().Rows(
            "SELECT name, value FROM settings WHERE company_code = ?1 ORDER BY name",
            {ScalarText(company, "GetSysInfo company code")});
        Variant table = Variant::CreateArray({{0, 1}, {0, static_cast<int>(rows.size()) - 1}});
        for (std::size_t i = 0; i < rows.size(); ++i) {
            table.Element(0, static_cast<int>(i)) = rows[i][0];
            table.Element(1, static_cast<int>(i)) = rows[i][1];
        }
        return table;
    }
    StatePtr state_;
};

// --- Validator -----------------------------------------------------------------------------

class TValidator : public TAutoObject {
public:
    explicit TValidator(StatePtr state) : TAutoObject("Com_Validator"), state_(std::move(state)) {
        AddMethod(
            "CheckValue", [this](std::span<Variant> a) { return Look(a, false); }, 5, 5);
        AddMethod(
            "QueryData", [this](std::span<Variant> a) { return Look(a, true); }, 5, 5);
    }

private:
    // Both methods take five arguments: table, key, an element this code ignores, parameters, and
    // a by-reference result written through Deref. QueryData stores an array of row arrays,
    // CheckValue only the first row; either stores an empty Variant and returns false when nothing
    // matches.
    Variant Look(std::span<Variant> a, bool all) {
        const char* op = all ? "QueryData" : "CheckValue";
        const TNamedQuery& q = RequireQuery(ScalarText(a[0], std::string(op) + " table"),
                                            ScalarText(a[1], std::string(op) + " key"));
        std::vector<std::string> params = QueryParams(a[3], std::string(op) + " parameters");
        Variant& result = a[4].Deref();
        if (all) {
            RequireParamCount(q, params, q.listParams, "QueryData");
            TextRows rows = state_->Db().Rows(q.listSql, params);
            std::vector<Variant> out;
            out.reserve(rows.size());
            for (const TextRow& r : rows)
                out.push_back(RowVariant(r));
            result = rows.empty() ? Variant() : Variant::ArrayOf(std::move(out));
            return Variant(!rows.empty());
        }
        RequireParamCount(q, params, q.checkParams, "CheckValue");
        TextRows rows = state_->Db().Rows(q.checkSql, params);
        result = rows.empty() ? Variant() : RowVariant(rows.front());
        return Variant(!rows.empty());
    }
    StatePtr state_;
};

// --- F2Window ------------------------------------------------------------------------------

class TF2Window : public TAutoObject {
public:
    explicit TF2Window(StatePtr state) : TAutoObject("Com_F2Window"), state_(std::move(state)) {
        AddMethod(
            "F2GetData", [this](std::span<Variant> a) { return F2GetData(a[0]); }, 1, 1);
    }

private:
    Variant F2GetData(const Variant& request) {
        // The last four elements (two reserved, the two rights switches) are optional here.
        TArgList a(request, 8, "F2GetData");
        const TNamedQuery& q = RequireQuery(a.Text(0), a.Text(1));
        std::vector<std::string> params = QueryParams(a.Value(2), "F2GetData parameters");
        RequireParamCount(q, params, q.listParams, "F2GetData");
        // An empty or null switch means single selection.
        const bool multi = a.Value(3).IsEmptyOrNull() ? false : a.Value(3).ToBool();
        // The request and parameter count are checked before this, so malformed requests fail even
        // in a host without a UI.
        RequireApplication("The look-up window");
        TextRows rows = state_->Db().Rows(q.listSql, params);
        QStringList captions;
        for (const char* c : q.captions)
            captions << QString::fromUtf8(c);
        return RunLookupWindow(QString::fromUtf8(q.title), captions, std::move(rows), multi,
                               QString::fromStdString(a.Text(4)), WindowOfHandle(a.Value(7)));
    }
    StatePtr state_;
};

// --- Counter -------------------------------------------------------------------------------

class TCounter : public TAutoObject {
public:
    explicit TCounter(StatePtr state) : TAutoObject("Com_Counter"), state_(std::move(state)) {
        AddMethod(
            "GetCounter", [this](std::span<Variant> a) { return GetCounter(a); }, 3, 3);
    }

private:
    // The name is upper-cased, so "getuserdefoption" also reaches the special option handlers,
    // which are matched before the empty-name check.
    Variant GetCounter(std::span<Variant> a) {
        std::string name = ScalarText(a[0], "GetCounter name");
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        Variant& value = a[1].Deref();
        TDemoDatabase& db = state_->Db();
        if (name == "GETUSERDEFOPTION")
            return GetUserDEFOption(db, value);
        if (name == "INSERTUSERDEFOPTION")
            return InsertUserDEFOption(db, value);
        if (name == "DELUSERDEFOPTION")
            return DelUserDEFOption(db, value);
        if (name.empty())
            throw EVariantError("GetCounter: the counter name is empty");
        const std::string company = ArgArrayText(a[2], 0, "GetCounter company");
        // The upsert inserts 1 on a company and name's first call and increments afterwards;
        // RETURNING gives the new value, so the third call yields 3.
        TextRows rows = db.Rows("INSERT INTO counters(company_code, name, value) "
                                "VALUES (?1, ?2, 1) ON CONFLICT(company_code, name) "
                                "DO UPDATE SET value = value + 1 RETURNING value",
                                {company, name});
        const int next = std::stoi(rows.at(0).at(0));
        // The value goes both into the caller's by-reference argument and into the return value.
        value = Variant(next);
        return Variant(next);
    }
    StatePtr state_;
};

// --- Phrase --------------------------------------------------------------------------------

class TPhrase : public TAutoObject {
public:
    explicit TPhrase(StatePtr state) : TAutoObject("Com_Phrase"), state_(std::move(state)) {
        AddMethod(
            "GetPhrase", [this](std::span<Variant> a) { return GetPhrase(a); }, 2, 3);
    }

private:
    // The user's own phrases sort before shared '*' ones, because user_code = '*' is false (0) for
    // them, then by phrase_no; shared rows show the shared label in the user column.
    Variant GetPhrase(std::span<Variant> a) {
        const std::string user = ScalarText(a[0], "GetPhrase user code");
        RequireApplication("The phrase window");
        TextRows rows = state_->Db().Rows(
            "SELECT CASE user_code WHEN '*' THEN '共用' ELSE user_code END, phrase FROM phrases "
            "WHERE user_code = ?1 OR user_code = '*' "
            "ORDER BY user_code = '*', phrase_no",
            {user});
        Variant answer = RunLookupWindow(
            QStringLiteral("片語選擇"), {QStringLiteral("使用者"), QStringLiteral("片語")},
            std::move(rows), false, QString(), a.size() > 2 ? WindowOfHandle(a[2]) : nullptr,
            QStringLiteral("輸入片語的一部分以縮小範圍"));
        // A cancelled or empty selection returns an empty string; otherwise the phrase column of
        // the first chosen row.
        if (!answer.IsArray() || answer.ArrayCount() == 0)
            return Variant("");
        return Variant(answer[0][1].ToString());
    }
    StatePtr state_;
};

// --- Manager -------------------------------------------------------------------------------

class TManager : public TAutoObject {
public:
    TManager()
        : TAutoObject("ProwenWorkCenter.Manager"), state_(std::make_shared<TManagerState>()) {
        AddMethod(
            "Connect",
            [this](std::span<Variant> a) {
                // With no argument Connect passes an empty path, which selects the configured
                // database.
                state_->Connect(a.empty() ? std::string() : ScalarText(a[0], "Connect path"));
                return Variant();
            },
            0, 1);
        AddProperty("VersionType", [](std::span<Variant>) { return Variant(ManagerVersionKind); });
        AddMethod(
            "CallHelp", [this](std::span<Variant> a) { return CallHelp(a[0]); }, 1, 1);
        AddMethod(
            "GetMessage", [this](std::span<Variant> a) { return GetMessage(a[0], a[1]); }, 2, 2);
        AddMethod(
            "BIG5toGB",
            [this](std::span<Variant> a) {
                // BIG5toGB converts toward simplified characters, GBtoBig5 below toward
                // traditional.
                return state_->Converter().Convert(TChineseDirection::ToSimplified, a[0]);
            },
            1, 1);
        AddMethod(
            "GBtoBig5",
            [this](std::span<Variant> a) {
                return state_->Converter().Convert(TChineseDirection::ToTraditional, a[0]);
            },
            1, 1);
        AddService<TVarManager>("Com_VarManager");
        AddService<TValidator>("Com_Validator");
        AddService<TF2Window>("Com_F2Window");
        AddService<TCounter>("Com_Counter");
        AddService<TPhrase>("Com_Phrase");
    }

private:
    // Every read of a service property builds a fresh object, but each holds the same state_.
    template <typename T> void AddService(const char* name) {
        AddProperty(name,
                    [this](std::span<Variant>) { return Variant(MakeAutoObject<T>(state_)); });
    }

    // Parameters bind by number, ?1 the type and ?2 the id. ORDER BY msg_type <> ?1 sorts an exact
    // type match first, since false sorts before true, then other types alphabetically.
    Variant GetMessage(const Variant& typeArg, const Variant& idArg) {
        const std::string type = ScalarText(typeArg, "GetMessage type");
        const std::string id = ScalarText(idArg, "GetMessage id");
        // Another type's text of the same id is better than none.
        TextRows rows = state_->Db().Rows(
            "SELECT text FROM messages WHERE msg_id = ?2 ORDER BY msg_type <> ?1, msg_type",
            {type, id});
        if (rows.empty())
            return Variant("訊息檔中找不到此訊息 (類別=" + type + ", 代號=" + id + ")");
        return Variant(rows.front().front());
    }

    Variant CallHelp(const Variant& request) {
        TArgList a(request, 2, "CallHelp");
        const std::string module = a.Text(0);
        const std::string topic = a.Text(1);
        // The help text is read before the QApplication check. The window opens modally even when
        // no topic matched, told so by the found flag.
        TextRows rows = state_->Db().Rows(
            "SELECT title, body FROM help_topics WHERE module_code = ?1 AND topic = ?2",
            {module, topic});
        RequireApplication("The help window");
        THelpWindow window(QString::fromStdString(module), QString::fromStdString(topic),
                           !rows.empty(),
                           rows.empty() ? QString() : QString::fromStdString(rows[0][0]),
                           rows.empty() ? QString() : QString::fromStdString(rows[0][1]),
                           QApplication::activeWindow());
        window.exec();
        return {};
    }

    StatePtr state_;
};

} // namespace

// Entry point for the host: returns a new Manager, which owns its own fresh state.
DispatchPtr CreateManager() {
    return MakeAutoObject<TManager>();
}

} // namespace nuv::host
