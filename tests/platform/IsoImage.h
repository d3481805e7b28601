#pragma once

#include <string>
#include <string_view>

// The first sectors of an ISO 9660 image: 16 empty system sectors, then the volume
// descriptors. With a boot record first, the primary descriptor follows it one sector later.
inline std::string MakeIsoImage(std::string_view volumeId, bool bootRecordFirst = false) {
    constexpr std::size_t kSector = 2048;
    std::string image(16 * kSector, '\0');
    const auto descriptor = [&](unsigned char type) {
        std::string sector(kSector, '\0');
        sector[0] = static_cast<char>(type);
        sector.replace(1, 5, "CD001");
        sector[6] = 1;
        return sector;
    };
    if (bootRecordFirst) image += descriptor(0);
    std::string primary = descriptor(1);
    std::string id(volumeId);
    id.resize(32, ' ');
    primary.replace(8, 32, std::string(32, ' ')); // system identifier
    primary.replace(40, 32, id);
    image += primary;
    image += descriptor(255);
    return image;
}
