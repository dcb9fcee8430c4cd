// Text that compares without regard to the case of ASCII letters: the comparisons of names
// (SameText, CompareText, ...) and the hash and equality of the case-blind name indexes.
#include "platform/Classes.h"

#include "platform/UnicodeText.h"

#include <algorithm>

namespace nuv {

namespace uitext {

// Folds only ASCII a to z; other bytes, including those of multi-byte UTF-8 sequences, pass
// unchanged.
static char Up(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Up(a[i]) != Up(b[i]))
            return false;
    return true;
}

// After folding, bytes compare as unsigned, so non-ASCII bytes sort after ASCII letters. When one
// text is a prefix of the other, the shorter sorts first. For example, "ab" against "ABC" gives
// -1, and "abd" against "ABC" gives 1.
int CompareText(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto ca = static_cast<unsigned char>(Up(a[i]));
        auto cb = static_cast<unsigned char>(Up(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::string UpperCase(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = Up(c);
    return r;
}

std::string Trim(std::string_view s) {
    return TrimText(s);
}

// Accepts only ASCII letters, digits and underscore, with no digit first: "_x1" passes, while "1x"
// and "x-y" fail.
bool IsValidIdent(std::string_view s) {
    if (s.empty())
        return false;
    auto alpha = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    if (!alpha(s[0]))
        return false;
    for (char c : s)
        if (!alpha(c) && !(c >= '0' && c <= '9'))
            return false;
    return true;
}

} // namespace uitext

using namespace uitext;

// ---------------------------------------------------------------------------------------------

namespace detail {

std::size_t NoCaseHash::operator()(std::string_view s) const noexcept {
    // FNV-1a over the upper-cased ASCII bytes.
    std::size_t h = 14695981039346656037ull;
    // The folding here matches Up, so texts that SameText calls equal hash alike, as the
    // case-blind indexes need.
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u >= 'a' && u <= 'z')
            u = static_cast<unsigned char>(u - 32);
        h = (h ^ u) * 1099511628211ull;
    }
    return h;
}

bool NoCaseEqual::operator()(std::string_view a, std::string_view b) const noexcept {
    return SameText(a, b);
}

} // namespace detail

} // namespace nuv
