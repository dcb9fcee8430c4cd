// The output of the shipment schedule (KELT58): its conditions, then the items its item
// categories (sp03) and items (sp04) select, at most 10,000 of them.
#include "output/ReportOutput.h"

#include "request/ConditionValue.h"

namespace nuv {

namespace {

// The codes of a selection panel's value: the range's bounds or the list's codes.
void PanelFilter(const Variant& v, std::string& from, std::string& to,
                 std::vector<std::string>& codes) {
    if (!v.IsArray() || v.ArrayDimCount() != 1 || v.ArrayLowBound() != 0)
        return;
    std::optional<TPanelValue> p;
    try {
        p = ReadPanelValue(v);
    } catch (const EPanelValue&) {
        return;
    }
    if (!p)
        return;
    if (p->IsRange()) {
        from = p->Begin.ToString();
        to = p->End.ToString();
    } else {
        for (std::string& c : p->Codes())
            codes.push_back(std::move(c));
    }
}

} // namespace

std::string WriteKelt58Output(const TReportRun& run) {
    const auto conditions = run.Request.ConditionsFor(RunDateOf(run.Run.RunDate));
    std::string out = OutputHeading(run, conditions);
    std::string from, to, catFrom, catTo;
    std::vector<std::string> items, categories;
    if (const TRunCondition* c = FindCondition(conditions, "sp04"))
        PanelFilter(c->Value, from, to, items);
    if (const TRunCondition* c = FindCondition(conditions, "sp03"))
        PanelFilter(c->Value, catFrom, catTo, categories);
    constexpr int limit = 10000;
    const auto rows = run.Erp.Items(from, to, items, categories, limit);
    out += "\nItems selected: " + std::to_string(rows.size()) +
           (int(rows.size()) == limit ? " (the first " + std::to_string(limit) + ")" : "") + "\n";
    for (const auto& r : rows)
        out += "  " + r.Code + "\t" + r.Name + "\t" + r.Spec + "\t" + r.Unit + "\n";
    return SaveOutput(run, out);
}

} // namespace nuv
