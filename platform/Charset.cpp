#include "platform/Charset.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/Cp1252Table.h"
#include "platform/Cp850Table.h"

namespace platform {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The C.UTF-8 locale for case mapping, created once; null when the system lacks it, in
// which case only ASCII letters are mapped.
locale_t CaseLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C.UTF-8", locale_t{});
    return locale;
}

char32_t MapAscii(char32_t codePoint, bool upper) {
    if (upper && codePoint >= U'a' && codePoint <= U'z') return codePoint - (U'a' - U'A');
    if (!upper && codePoint >= U'A' && codePoint <= U'Z') return codePoint + (U'a' - U'A');
    return codePoint;
}

char32_t MapCase(char32_t codePoint, bool upper) {
    // ASCII maps the same in every locale; only the rest needs the locale's tables.
    if (codePoint < 0x80) return MapAscii(codePoint, upper);
    const locale_t locale = CaseLocale();
    if (!locale) return MapAscii(codePoint, upper);
    const auto wide = static_cast<wint_t>(codePoint);
    return static_cast<char32_t>(upper ? towupper_l(wide, locale) : towlower_l(wide, locale));
}

// Writes the UTF-8 encoding of a code point to out (a surrogate or a value beyond U+10FFFF as
// U+FFFD); returns the position behind it.
char* EncodeUtf8(char32_t codePoint, char* out) {
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
        codePoint = kReplacementCharacter;
    if (codePoint < 0x80) {
        *out++ = static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        *out++ = static_cast<char>(0xC0 | (codePoint >> 6));
        *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (codePoint >> 12));
        *out++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (codePoint >> 18));
        *out++ = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return out;
}

// The case mapping of the two-byte characters (U+0080..U+07FF: the Latin, Greek and Cyrillic
// letters of most names), looked up instead of asking the locale for each of them.
constexpr char32_t kFirstTwoByte = 0x80;
constexpr char32_t kFirstThreeByte = 0x800;

struct TwoByteCaseTable {
    std::array<char32_t, kFirstThreeByte - kFirstTwoByte> Lower, Upper;
};

const TwoByteCaseTable& TwoByteCases() {
    static const TwoByteCaseTable cases = [] {
        TwoByteCaseTable built{};
        for (char32_t c = kFirstTwoByte; c < kFirstThreeByte; ++c) {
            built.Lower[c - kFirstTwoByte] = MapCase(c, false);
            built.Upper[c - kFirstTwoByte] = MapCase(c, true);
        }
        return built;
    }();
    return cases;
}

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHigh = 0x8080808080808080;

// Eight bytes mapped at once: 0x20 is flipped in exactly the letters of the case to map (A-Z for
// lower case, a-z for upper case); bytes beyond ASCII stay as they are. The sums are formed from
// the low seven bits of each byte, so no byte carries into the next.
template <bool kUpper> std::uint64_t MapAsciiWord(std::uint64_t word) {
    constexpr unsigned char kFirst = kUpper ? 'a' : 'A';
    constexpr unsigned char kLast = kUpper ? 'z' : 'Z';
    const std::uint64_t low = word & ~kHigh;
    const std::uint64_t fromFirst = low + (0x80 - kFirst) * kOnes; // high bit: byte >= first
    const std::uint64_t beyondLast = low + (0x7F - kLast) * kOnes; // high bit: byte > last
    return word ^ (((fromFirst ^ beyondLast) & ~word & kHigh) >> 2);
}

template <bool kUpper> char MapAsciiByte(unsigned char byte) {
    constexpr unsigned char kFirst = kUpper ? 'a' : 'A';
    constexpr unsigned char kLast = kUpper ? 'z' : 'Z';
    return static_cast<char>(byte >= kFirst && byte <= kLast ? byte ^ 0x20 : byte);
}

// Maps the character at text[pos], which starts with a byte beyond ASCII, to out; moves pos
// behind it and returns the end of the output. A byte that is not valid UTF-8 is copied and
// sets invalid. Kept out of line, away from the ASCII loop.
[[gnu::noinline]] char* MapNonAscii(std::string_view text, std::size_t& pos, char* out, bool upper,
                                    bool& invalid) {
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char byte = in[pos];
    if (byte >= 0xC2 && byte <= 0xDF && text.size() - pos >= 2 && IsContinuation(in[pos + 1])) {
        const char32_t codePoint = char32_t(byte & 0x1F) << 6 | char32_t(in[pos + 1] & 0x3F);
        const TwoByteCaseTable& cases = TwoByteCases();
        pos += 2;
        return EncodeUtf8((upper ? cases.Upper : cases.Lower)[codePoint - kFirstTwoByte], out);
    }
    char32_t codePoint = 0;
    bool valid = false;
    pos += DecodeUtf8(text, pos, codePoint, valid);
    if (valid) return EncodeUtf8(MapCase(codePoint, upper), out);
    invalid = true;
    *out = static_cast<char>(byte);
    return out + 1;
}

// Maps the eight bytes at in to out when they are all ASCII; false (nothing written) otherwise.
template <bool kUpper> bool MapAsciiWordAt(const unsigned char* in, char* out) {
    std::uint64_t word = 0;
    std::memcpy(&word, in, 8);
    if ((word & kHigh) != 0) return false;
    word = MapAsciiWord<kUpper>(word);
    std::memcpy(out, &word, 8);
    return true;
}

// The case mapping of text from pos on written to out (room for 2 * (text.size() - pos) bytes);
// returns the end; invalid is set when a byte is not valid UTF-8. Runs of ASCII go eight bytes at a
// time, the other characters one by one.
template <bool kUpper>
char* MapMixed(std::string_view text, std::size_t pos, char* out, bool& invalid) {
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    while (pos < size) {
        if (size - pos >= 8) {
            if (MapAsciiWordAt<kUpper>(in + pos, out)) {
                out += 8;
                pos += 8;
                continue;
            }
        } else if (size >= 8 && MapAsciiWordAt<kUpper>(in + size - 8, out - (pos - (size - 8)))) {
            // The last eight bytes mapped again: being ASCII, those before pos were written one
            // for one and come out the same.
            return out + (size - pos);
        }
        if (in[pos] < 0x80)
            *out++ = MapAsciiByte<kUpper>(in[pos++]);
        else
            out = MapNonAscii(text, pos, out, kUpper, invalid);
    }
    return out;
}

// The case mapping of text written to out (room for 2 * text.size() bytes); returns the end;
// invalid is set when a byte is not valid UTF-8.
// A text of ASCII only, the usual name, is mapped word by word without further tests.
template <bool kUpper> char* MapInto(std::string_view text, char* out, bool& invalid) {
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t pos = 0;
    if (size >= 8) {
        while (size - pos >= 8 && MapAsciiWordAt<kUpper>(in + pos, out + pos))
            pos += 8;
        if (pos == size) return out + size;
        // All ASCII so far, so out + pos stands for in + pos; the last eight bytes again.
        if (size - pos < 8 && MapAsciiWordAt<kUpper>(in + size - 8, out + size - 8))
            return out + size;
    }
    return MapMixed<kUpper>(text, pos, out + pos, invalid);
}

std::string MapText(std::string_view text, bool upper) {
    std::string out(2 * text.size(), '\0');
    bool invalid = false;
    char* end = upper ? MapInto<true>(text, out.data(), invalid)
                      : MapInto<false>(text, out.data(), invalid);
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

// The text read byte by byte in a single-byte code page.
std::string Decoded(std::string_view text, char32_t (*codePoint)(unsigned char)) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (const char byte : text)
        AppendUtf8(out, codePoint(static_cast<unsigned char>(byte)));
    return out;
}

// ShownNameInto for a name that is not valid UTF-8, out of line: the usual name never needs it.
[[gnu::noinline]] std::size_t Cp850NameInto(std::string_view name, bool lower, char* out) {
    const std::string decoded = Decoded(name, Cp850ToUnicode);
    const std::string shown = lower ? AnsiLower(decoded) : decoded;
    // No character of code page 850 takes more than three bytes in either case.
    const std::string_view fitted = CutUtf8(shown, ShownNameRoom(name.size()));
    std::memcpy(out, fitted.data(), fitted.size());
    return fitted.size();
}

// The high bit set in each byte of the word that is >= 0x80 or, with kZeroToo, zero; 0 when
// there is none. The borrows of the subtraction reach only bytes above the first zero byte, so
// the lowest marked byte is always right.
template <bool kZeroToo> std::uint64_t MarkedBytes(std::uint64_t word) {
    std::uint64_t marks = word;
    if constexpr (kZeroToo) marks |= (word - kOnes) & ~word;
    return marks & kHigh;
}

// The number of bytes before the first marked byte of the word; 8 when there is none.
template <bool kZeroToo> unsigned ToFirstMarkedByte(std::uint64_t word) {
    const std::uint64_t marks = MarkedBytes<kZeroToo>(word);
    return marks == 0 ? 8 : static_cast<unsigned>(std::countr_zero(marks)) / 8;
}

// Bit i set for the byte p[i] of 16 when it is marked as in MarkedBytes (the lowest bit is
// always right; none when no byte is), in one vector compare where the processor has one.
template <bool kZeroToo> unsigned MarkedBytesOf16(const unsigned char* p) {
#if defined(__SSE2__)
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if constexpr (kZeroToo) bytes = _mm_or_si128(bytes, _mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
    return static_cast<unsigned>(_mm_movemask_epi8(bytes));
#else
    std::uint64_t words[2];
    std::memcpy(words, p, sizeof words);
    // The high bits moved down to bit 0 of their bytes and gathered into the top byte.
    const auto gathered = [](std::uint64_t marks) {
        return static_cast<unsigned>(((marks >> 7) * 0x0102040810204080) >> 56);
    };
    return gathered(MarkedBytes<kZeroToo>(words[0])) | gathered(MarkedBytes<kZeroToo>(words[1]))
                                                           << 8;
#endif
}

// The bytes of text up to its first zero byte with kStopAtZero, else all of them: returns their
// number and sets valid to whether they are well-formed UTF-8. Runs of ASCII go sixteen bytes
// at a time (near the end eight); a zero byte never belongs to a multi-byte sequence.
template <bool kStopAtZero> std::size_t ScanUtf8(std::string_view text, bool& valid) {
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    valid = true;
    std::size_t pos = 0;
    while (pos < size) {
        if (size - pos >= 16) {
            // The next position of a run does not wait for its bytes.
            const unsigned marks = MarkedBytesOf16<kStopAtZero>(in + pos);
            if (marks == 0) {
                pos += 16;
                continue;
            }
            pos += static_cast<unsigned>(std::countr_zero(marks));
        } else if (size - pos >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, in + pos, 8);
            const unsigned skipped = ToFirstMarkedByte<kStopAtZero>(word);
            pos += skipped;
            if (skipped == 8) continue;
        }
        const unsigned char byte = in[pos];
        if (kStopAtZero && byte == 0) return pos;
        if (byte < 0x80) {
            ++pos;
        } else if (byte >= 0xC2 && byte <= 0xDF && pos + 1 < size && IsContinuation(in[pos + 1])) {
            pos += 2; // the usual letter beyond ASCII
        } else {
            char32_t codePoint = 0;
            bool decoded = false;
            const std::size_t length = DecodeUtf8(text, pos, codePoint, decoded);
            if (!decoded) {
                valid = false;
                if constexpr (kStopAtZero) {
                    const void* zero = std::memchr(in + pos, 0, size - pos);
                    return zero ? static_cast<const unsigned char*>(zero) - in : size;
                }
                return pos;
            }
            pos += length;
        }
    }
    return size;
}

// The lower case of each two-byte character as its two bytes (lead byte high), or 0 where it is
// not a two-byte character itself.
const std::array<std::uint16_t, kFirstThreeByte - kFirstTwoByte>& LowerPairs() {
    static const auto pairs = [] {
        std::array<std::uint16_t, kFirstThreeByte - kFirstTwoByte> built{};
        const TwoByteCaseTable& cases = TwoByteCases();
        for (std::size_t i = 0; i < built.size(); ++i) {
            const char32_t lower = cases.Lower[i];
            if (lower >= kFirstTwoByte && lower < kFirstThreeByte)
                built[i] =
                    static_cast<std::uint16_t>((0xC0 | lower >> 6) << 8 | (0x80 | (lower & 0x3F)));
        }
        return built;
    }();
    return pairs;
}

// MapTwoByteCharsInPlace: each byte beyond ASCII is found by its high bit, a word at a time, and
// must begin a two-byte character; its second byte is passed over.
template <bool kLower> bool MapTwoByteChars(std::string_view name, char* out) {
    const auto* in = reinterpret_cast<const unsigned char*>(name.data());
    const std::size_t size = name.size();
    [[maybe_unused]] const auto& pairs = LowerPairs();
    bool secondCarried = false; // the first mark of the next word is a second byte checked
    // The characters whose bytes the high bits of word mark, the word at pos.
    const auto mapWord = [&](std::size_t pos, std::uint64_t word) {
        std::uint64_t marks = word & kHigh;
        if (secondCarried) marks &= marks - 1;
        secondCarried = false;
        while (marks != 0) {
            const auto bit = static_cast<unsigned>(std::countr_zero(marks));
            const std::size_t i = pos + bit / 8;
            if (in[i] < 0xC2 || in[i] > 0xDF || i + 1 >= size || !IsContinuation(in[i + 1]))
                return false;
            if constexpr (kLower) {
                const std::uint16_t pair =
                    pairs[(char32_t(in[i] & 0x1F) << 6 | (in[i + 1] & 0x3F)) - kFirstTwoByte];
                if (pair == 0) return false;
                out[i] = static_cast<char>(pair >> 8);
                out[i + 1] = static_cast<char>(pair & 0xFF);
            }
            // The marks of the lead byte and of the byte behind it, which may be in the next word.
            marks &= marks - 1;
            if (bit < 56)
                marks &= marks - 1;
            else
                secondCarried = true;
        }
        return true;
    };
    std::size_t pos = 0;
    std::uint64_t word = 0;
    for (; pos + 8 <= size; pos += 8) {
        std::memcpy(&word, in + pos, 8);
        if (!mapWord(pos, word)) return false;
    }
    if (pos == size) return true;
    // The bytes behind the last whole word, read as the last eight bytes (or all of a shorter
    // name) and shifted down to them.
    if (size >= 8) {
        std::memcpy(&word, in + size - 8, 8);
        word >>= 8 * (pos + 8 - size);
    } else {
        word = 0;
        std::memcpy(&word, in, size);
    }
    return mapWord(pos, word);
}

// ShownNameInto for the usual name: ASCII and two-byte characters whose lower case is a two-byte
// character too. The ASCII letters are mapped a word at a time, then the other characters in
// place. False for any other name; out then holds nothing of use.
template <bool kLower> bool TwoByteNameInto(std::string_view name, char* out) {
    const auto* in = reinterpret_cast<const unsigned char*>(name.data());
    const std::size_t size = name.size();
    const auto map = [](std::uint64_t word) { return kLower ? MapAsciiWord<false>(word) : word; };
    std::uint64_t beyondAscii = 0;
    std::uint64_t word = 0;
    if (size >= 8) {
        for (std::size_t pos = 0; pos + 8 <= size; pos += 8) {
            std::memcpy(&word, in + pos, 8);
            beyondAscii |= word;
            word = map(word);
            std::memcpy(out + pos, &word, 8);
        }
        // The last eight bytes again: those mapped before come out the same.
        std::memcpy(&word, in + size - 8, 8);
        beyondAscii |= word;
        word = map(word);
        std::memcpy(out + size - 8, &word, 8);
    } else {
        std::memcpy(&word, in, size);
        beyondAscii = word;
        word = map(word);
        std::memcpy(out, &word, size);
    }
    return (beyondAscii & kHigh) == 0 || MapTwoByteChars<kLower>(name, out);
}

} // namespace

std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& codePoint, bool& valid) {
    valid = false;
    codePoint = 0;
    if (pos >= text.size()) return 0;
    const auto lead = static_cast<unsigned char>(text[pos]);
    codePoint = lead;
    if (lead < 0x80) {
        valid = true;
        return 1;
    }
    // The range of the second byte excludes overlong forms, surrogates and values beyond
    // U+10FFFF; the remaining bytes are plain continuation bytes.
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 1;
    }
    if (text.size() - pos < length) return 1;
    const auto second = static_cast<unsigned char>(text[pos + 1]);
    if (second < low || second > high) return 1;
    value = (value << 6) | (second & 0x3F);
    for (std::size_t i = 2; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if (!IsContinuation(next)) return 1;
        value = (value << 6) | (next & 0x3F);
    }
    codePoint = value;
    valid = true;
    return length;
}

void AppendUtf8(std::string& out, char32_t codePoint) {
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(EncodeUtf8(codePoint, bytes) - bytes));
}

bool IsValidUtf8(std::string_view text) {
    bool valid = false;
    ScanUtf8<false>(text, valid);
    return valid;
}

std::size_t Utf8TextLength(std::string_view bytes, bool& valid) {
    return ScanUtf8<true>(bytes, valid);
}

std::string AnsiLower(std::string_view text) {
    return MapText(text, false);
}

std::string AnsiUpper(std::string_view text) {
    return MapText(text, true);
}

std::size_t AnsiLowerInto(std::string_view text, char* out) {
    bool invalid = false;
    return static_cast<std::size_t>(MapInto<false>(text, out, invalid) - out);
}

std::string OemToAnsi(std::string_view text) {
    if (IsValidUtf8(text)) return std::string(text);
    return FromCodePage850(text);
}

std::string FromCodePage850(std::string_view text) {
    return Decoded(text, Cp850ToUnicode);
}

std::string WindowsToAnsi(std::string_view text) {
    if (IsValidUtf8(text)) return std::string(text);
    return Decoded(text, Cp1252ToUnicode);
}

bool MapTwoByteCharsInPlace(std::string_view name, bool lower, char* out) {
    return lower ? MapTwoByteChars<true>(name, out) : MapTwoByteChars<false>(name, out);
}

std::size_t ShownNameInto(std::string_view name, bool lower, char* out) {
    if (lower ? TwoByteNameInto<true>(name, out) : TwoByteNameInto<false>(name, out))
        return name.size();
    bool invalid = false;
    std::size_t length = 0;
    if (lower) {
        length = static_cast<std::size_t>(MapInto<false>(name, out, invalid) - out);
    } else {
        invalid = !IsValidUtf8(name);
        if (!invalid) std::memcpy(out, name.data(), name.size());
        length = name.size();
    }
    return invalid ? Cp850NameInto(name, lower, out) : length;
}

std::string_view CutUtf8(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // A sequence that reaches over the cut begins at most three bytes before it; a lead byte
    // never stands inside a valid sequence, so a valid sequence found there is a real one.
    const std::size_t first = maxBytes >= 3 ? maxBytes - 3 : 0;
    for (std::size_t pos = first; pos < maxBytes; ++pos) {
        char32_t codePoint = 0;
        bool valid = false;
        const std::size_t length = DecodeUtf8(text, pos, codePoint, valid);
        if (valid && pos + length > maxBytes) return text.substr(0, pos);
    }
    return text.substr(0, maxBytes);
}

} // namespace platform
