// The DOS mask matcher against a plain backtracking reference over folded code points.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "platform/DosFind.h"
#include "platform/NameCompare.h"

namespace {

std::vector<char32_t> Folded(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t pos = 0; pos < text.size();)
        out.push_back(platform::NextFoldedCodePoint(text, pos));
    return out;
}

// '*' any run, '?' one character other than '.' or, in a run of '?' that ends at '.' or the
// end of the mask, nothing at all. Tried by recursion, each (i, j) once.
class Matcher {
public:
    Matcher(std::vector<char32_t> mask, std::vector<char32_t> name)
        : m_p(std::move(mask)), m_n(std::move(name)),
          m_memo((m_p.size() + 1) * (m_n.size() + 1), -1) {}

    bool Match(std::size_t i = 0, std::size_t j = 0) {
        signed char& known = m_memo[i * (m_n.size() + 1) + j];
        if (known < 0) known = Try(i, j) ? 1 : 0;
        return known == 1;
    }

private:
    bool Try(std::size_t i, std::size_t j) {
        if (i == m_p.size()) return j == m_n.size();
        if (m_p[i] == U'*') return Match(i + 1, j) || (j < m_n.size() && Match(i, j + 1));
        if (m_p[i] == U'?') {
            std::size_t end = i;
            while (end < m_p.size() && m_p[end] == U'?')
                ++end;
            const bool optional = end == m_p.size() || m_p[end] == U'.';
            if (j < m_n.size() && m_n[j] != U'.' && Match(i + 1, j + 1)) return true;
            return optional && Match(i + 1, j);
        }
        return j < m_n.size() && m_n[j] == m_p[i] && Match(i + 1, j + 1);
    }

    std::vector<char32_t> m_p, m_n;
    std::vector<signed char> m_memo;
};

bool Reference(std::string_view mask, std::string_view name) {
    if (mask == "*" || mask == "*.*") return true;
    if (Matcher(Folded(mask), Folded(name)).Match()) return true;
    return mask.size() > 2 && mask.ends_with(".*") && name.find('.') == std::string_view::npos &&
           Matcher(Folded(mask.substr(0, mask.size() - 2)), Folded(name)).Match();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::FuzzInput input(data, size);
    const std::string_view mask = input.UpTo('\0');
    const std::string_view name = input.Rest();
    if (mask.size() > 300 || name.size() > 300) return 0; // names are short; keep runs fast
    fuzzsupport::Require(platform::MatchDosPattern(mask, name) == Reference(mask, name),
                         "the mask matcher agrees with the reference");
    return 0;
}
