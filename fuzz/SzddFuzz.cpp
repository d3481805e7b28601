// The SZDD expander: compressed data of any kind expands the same in any piece sizes, through
// the file reader too, never beyond the header's length, and as libmspack begins it; bytes
// compressed here expand to themselves.
#include <mspack.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "platform/DosFile.h"
#include "platform/LzExpand.h"
#include "platform/Szdd.h"
#include "tests/support/TempDrive.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Expands data behind a header, handing in input and taking out output in pieces of the sizes
// given (cycled).
Bytes Expand(std::uint32_t length, std::span<const std::uint8_t> data,
             std::span<const std::uint8_t> pieces) {
    platform::SzddDecoder decoder(length);
    Bytes out;
    std::size_t step = 0;
    // Called with no input too: the rest of a match needs none.
    while (!decoder.Finished()) {
        const std::size_t size = pieces.empty() ? 4096 : pieces[step++ % pieces.size()] % 97 + 1;
        std::span<const std::uint8_t> input = data.first(std::min(size, data.size()));
        const std::size_t before = input.size();
        std::uint8_t buffer[128];
        const std::size_t made = decoder.Decode(
            input, std::span<std::uint8_t>(buffer, std::min<std::size_t>(size, 128)));
        out.insert(out.end(), buffer, buffer + made);
        data = data.subspan(before - input.size());
        if (made == 0 && input.size() == before) break;
    }
    return out;
}

// The expansion through the platform's file reader (LZInit ... LZRead).
std::optional<Bytes> ExpandFile(const testsupport::TempDrive& drive) {
    const platform::HFILE file = platform::_lopen(drive.Dos("IN.EX_"), platform::OF_READ);
    fuzzsupport::Require(file != platform::HFILE_ERROR, "the input opens");
    std::optional<Bytes> out;
    if (std::unique_ptr<platform::LzReader> reader = platform::LzReader::Init(file)) {
        out.emplace();
        std::uint8_t buffer[1000];
        long got = 0;
        while ((got = reader->Read(buffer, sizeof buffer)) > 0)
            out->insert(out->end(), buffer, buffer + got);
        if (got < 0) out.reset();
    }
    platform::_lclose(file);
    return out;
}

// libmspack's expansion, when it accepts the file.
std::optional<Bytes> ExpandReference(const testsupport::TempDrive& drive) {
    msszdd_decompressor* decompressor = mspack_create_szdd_decompressor(nullptr);
    const std::string in = drive.Host("IN.EX_"), out = drive.Host("REF.OUT");
    std::optional<Bytes> result;
    if (msszddd_header* header = decompressor->open(decompressor, const_cast<char*>(in.c_str()))) {
        if (decompressor->extract(decompressor, header, const_cast<char*>(out.c_str())) ==
            MSPACK_ERR_OK) {
            const std::string text = drive.ReadFile("REF.OUT");
            result.emplace(text.begin(), text.end());
        }
        decompressor->close(decompressor, header);
    }
    mspack_destroy_szdd_decompressor(decompressor);
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const testsupport::TempDrive drive('F');
    const std::span<const std::uint8_t> bytes(data, size);
    const std::span<const std::uint8_t> pieces = bytes.first(std::min<std::size_t>(size, 8));

    // Compressing and expanding gives the bytes back.
    const Bytes packed = platform::CompressSzdd(bytes, 'X');
    const std::optional<platform::SzddHeader> own = platform::ParseSzddHeader(packed, nullptr);
    fuzzsupport::Require(own && own->Length == size && own->MissingChar == 'X',
                         "a compressed file has its header");
    const Bytes unpacked =
        Expand(own->Length, std::span(packed).subspan(platform::kSzddHeaderSize), pieces);
    fuzzsupport::Require(unpacked == Bytes(bytes.begin(), bytes.end()),
                         "compressed bytes expand to themselves");

    // The input itself as a compressed file.
    bool damaged = false;
    const std::optional<platform::SzddHeader> header = platform::ParseSzddHeader(bytes, &damaged);
    drive.WriteFile("IN.EX_", std::string_view(reinterpret_cast<const char*>(data), size));
    const std::optional<Bytes> viaFile = ExpandFile(drive);
    if (!header || damaged) {
        fuzzsupport::Require(damaged ? !viaFile
                                     : viaFile && *viaFile == Bytes(bytes.begin(), bytes.end()),
                             "a damaged header is refused, other files pass unchanged");
        return 0;
    }
    const std::span<const std::uint8_t> body = bytes.subspan(platform::kSzddHeaderSize);
    const Bytes whole = Expand(header->Length, body, {});
    const Bytes pieced = Expand(header->Length, body, pieces);
    fuzzsupport::Require(whole.size() <= header->Length, "never more than the header's length");
    fuzzsupport::Require(whole == pieced, "the pieces do not change the expansion");
    if (whole.size() == header->Length) {
        fuzzsupport::Require(viaFile && *viaFile == whole, "the file reader expands the same");
        // libmspack expands all the data, also beyond the header's length.
        if (const std::optional<Bytes> reference = ExpandReference(drive))
            fuzzsupport::Require(reference->size() >= whole.size() &&
                                     std::equal(whole.begin(), whole.end(), reference->begin()),
                                 "libmspack expands the same");
    } else {
        fuzzsupport::Require(!viaFile, "the file reader reports data that ends early");
    }
    return 0;
}
