// Program a reader with the block its form gives, read it back and compare: the one way the
// command line and the station write a reader.
#pragma once

#include "reader_form.h"
#include "reader_outcome.h"
#include "reader_session.h"

#include <string>
#include <vector>

namespace kardiv {

struct VerifiedProgram {
    ReaderResult result;               // Done only when the reader holds every field as sent
    ConfigBuffer sent{};               // the block written, when one was built
    std::vector<std::string> warnings; // the engine's, of a block that was built
};

// The session's port is open. The form's messages are taken: a gate's refusal becomes the
// result's detail, the rest (the no-track warning) the warnings.
VerifiedProgram ProgramAndVerify(ReaderSession& session, ReaderForm& form, bool lockLights);

} // namespace kardiv
