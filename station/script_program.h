// The station's readers written from the script read when it starts: the block its form gives on
// each reader's model and firmware, written, read back and compared as every command writes a
// reader, and each outcome in the words of the outcome table (reader_outcome.h).
#pragma once

#include "script_text.h"
#include "unit_program.h"

#include <utility>

namespace kardiv {

class ScriptProgram : public UnitProgram {
public:
    explicit ScriptProgram(ScriptLines script) : script_(std::move(script)) {}

    bool Build(const T_Attributes& reader, UnitRecord& unit) const override;
    void Write(ReaderSession& session, const T_Attributes& reader, UnitRecord& unit) const override;
    void Explain(UnitRefusal why, const std::string& detail, UnitRecord& unit) const override;

private:
    ScriptLines script_;
};

} // namespace kardiv
