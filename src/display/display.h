// The radio panel, the reply intake and the completion pass.
#pragma once

#include <string>

#include "core/program.h"

namespace rp {

void DrawRadioPanel(Program& p);
// One chunk of text from the radio (the receive handler cuts its reads at every ";", so a
// chunk holds no ";" unless it is exactly ";").
void AcceptChunk(Program& p, const std::string& chunk);
void CompleteReply(Program& p);

}  // namespace rp
