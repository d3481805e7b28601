#include <vector>

#include "platform/DosFind.h"
#include "platform/NameCompare.h"

namespace platform {

namespace {

bool HasWildcards(std::string_view pattern) {
    return pattern.find_first_of("*?") != std::string_view::npos;
}

void DecodeFolded(std::string_view text, std::vector<char32_t>& out) {
    out.clear();
    for (std::size_t pos = 0; pos < text.size();)
        out.push_back(NextFoldedCodePoint(text, pos));
}

// '*' matches any run of characters, '?' one character other than '.'; a run of '?' that
// ends at a '.' or the end of the pattern may also match fewer characters ("FILE????.TXT"
// matches "FILE.TXT"), as the blank-padded fields of DOS names did.
bool MatchWildcards(std::string_view pattern, std::string_view name) {
    thread_local std::vector<char32_t> p, n;
    thread_local std::vector<char> previous, current;
    DecodeFolded(pattern, p);
    DecodeFolded(name, n);
    previous.assign(n.size() + 1, 0);
    current.assign(n.size() + 1, 0);
    previous[0] = 1;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const char32_t pc = p[i];
        bool optional = false;
        if (pc == U'?') {
            std::size_t k = i;
            while (k < p.size() && p[k] == U'?')
                ++k;
            optional = k == p.size() || p[k] == U'.';
        }
        current[0] = previous[0] && (pc == U'*' || optional);
        for (std::size_t j = 1; j <= n.size(); ++j) {
            const char32_t nc = n[j - 1];
            if (pc == U'*')
                current[j] = previous[j] || current[j - 1];
            else if (pc == U'?')
                current[j] = (previous[j - 1] && nc != U'.') || (optional && previous[j]);
            else
                current[j] = previous[j - 1] && nc == pc;
        }
        previous.swap(current);
    }
    return previous[n.size()] != 0;
}

} // namespace

bool MatchDosPattern(std::string_view pattern, std::string_view name) {
    if (pattern == "*" || pattern == "*.*") return true;
    if (!HasWildcards(pattern)) return EqualNamesNoCase(pattern, name);
    if (MatchWildcards(pattern, name)) return true;
    // "README.*" also names "README": an empty extension matches a name without one.
    return pattern.size() > 2 && pattern.ends_with(".*") &&
           name.find('.') == std::string_view::npos &&
           MatchWildcards(pattern.substr(0, pattern.size() - 2), name);
}

} // namespace platform
