// A GUID in its braced text form, "{A5DCBF10-6530-11D2-901F-00C04FB951ED}".
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace kardiv {

struct TGuidValue {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::array<std::uint8_t, 8> Data4{};

    bool operator==(const TGuidValue&) const = default;
};

class EGuidConversion : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Throws EGuidConversion "'text' is not a valid GUID value".
TGuidValue ParseGuid(const std::string& text);

} // namespace kardiv
