// What a station writes on each reader and how a unit's record words each way it ends. The
// station's engine takes readers, records their units and tells of them; the script, the block it
// gives and the texts of an outcome are its caller's, which fills this from the script it read
// once (ScriptProgram, script_program.h).
#pragma once

#include "reader_session.h"
#include "unit_record.h"

#include <string>

namespace kardiv {

struct T_Attributes;

// Why a unit ends without its reader written, beyond a refused block.
enum class UnitRefusal {
    PortUnavailable,  // the port did not open; the detail says why
    VerifiedBefore,   // done before with this block, and the reader still holds it
    ClaimedElsewhere, // another station programs a reader with this serial now
    NoClaim           // the record that decides on serials does not answer
};

// Called from the readers' threads, several at once.
class UnitProgram {
public:
    virtual ~UnitProgram() = default;
    // The block for this reader's model and firmware into unit (blockHex, blockCrc); false, the
    // unit failed with its reason code and text, when the script or a firmware gate refuses.
    virtual bool Build(const T_Attributes& reader, UnitRecord& unit) const = 0;
    // The block programmed on the open session, read back and compared: unit's result, reason
    // code and text, and the warnings of a done one.
    virtual void Write(ReaderSession& session, const T_Attributes& reader,
                       UnitRecord& unit) const = 0;
    // The reason code and text of a unit the station did not write.
    virtual void Explain(UnitRefusal why, const std::string& detail, UnitRecord& unit) const = 0;
};

} // namespace kardiv
