// Build tool: compresses a file into the SZDD format of the distribution directory.
// Usage: szdd-pack INPUT OUTPUT LASTCHAR, LASTCHAR being the expanded name's last character.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Szdd.h"

int main(int argc, char** argv) {
    if (argc != 4 || std::string(argv[3]).size() != 1) {
        std::fprintf(stderr, "usage: szdd-pack INPUT OUTPUT LASTCHAR\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    if (!in.eof() && in.fail()) {
        std::fprintf(stderr, "szdd-pack: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::vector<std::uint8_t> packed = platform::CompressSzdd(data, argv[3][0]);
    const std::string temporary = std::string(argv[2]) + ".part";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(packed.data()),
              static_cast<std::streamsize>(packed.size()));
    out.close();
    if (!out || std::rename(temporary.c_str(), argv[2]) != 0) {
        std::fprintf(stderr, "szdd-pack: cannot write %s\n", argv[2]);
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
