#include "block_fields.h"

namespace kardiv {

// The block's fields by offset, to name what a reader holds differently.
std::vector<std::string> DifferingFields(const ConfigBuffer& sent, const ConfigBuffer& held) {
    struct Field {
        const char* name;
        std::size_t offset;
        std::size_t size;
    };
    static const Field fields[] = {
        {"TrackOptions", TConfigBlock::TrackOptions, 1},
        {"InterfaceOptions", TConfigBlock::InterfaceOptions, 1},
        {"Track1Start", TConfigBlock::Track1Start, 7},
        {"Track1End", TConfigBlock::Track1End, 7},
        {"Track2Start", TConfigBlock::Track2Start, 7},
        {"Track2End", TConfigBlock::Track2End, 7},
        {"Track3Start", TConfigBlock::Track3Start, 7},
        {"Track3End", TConfigBlock::Track3End, 7},
        {"GlobalStart", TConfigBlock::GlobalStart, 7},
        {"GlobalEnd", TConfigBlock::GlobalEnd, 7},
    };
    std::vector<std::string> names;
    for (const Field& f : fields) {
        for (std::size_t i = f.offset; i < f.offset + f.size; ++i) {
            // The reader reports its head in the two-track bit; it is not part of what was sent.
            const std::uint8_t mask = i == TConfigBlock::TrackOptions ? ~TwoTrackHeadBit : 0xFF;
            if ((sent[i] & mask) != (held[i] & mask)) {
                names.emplace_back(f.name);
                break;
            }
        }
    }
    return names;
}

} // namespace kardiv
