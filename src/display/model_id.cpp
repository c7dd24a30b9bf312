// Model identification: the radio answers "id;" with "ID" and a three-digit model code, whose
// name is written over the model name of the panel label.
#include "display/display.h"

namespace rp {

namespace {

struct Model {
    const char* code;
    const char* name;
};

const Model kModels[] = {
    {"001", "TS-711S "}, {"002", "TS-811S"}, {"003", "TS-940S"}, {"004", "TS-440S"},
    {"007", "TS-790A"},  {"009", "TS-850S "}, {"010", "TS-450S"}, {"011", "TS-690S"},
};

}  // namespace

void IdentifyModel(Program& p, const std::string& reply) {
    std::string& id = p.st.identificationText;
    if (reply.compare(0, 2, "ID") == 0) id = reply;
    // The code is characters 3-5; a later call with another reply shortens it again, so the
    // name is written once (twice for a code whose third digit is "0").
    id = id.size() > 2 ? id.substr(2, 3) : "";
    for (const Model& m : kModels) {
        if (id == m.code) p.st.modelName = m.name;
    }
    if (!id.empty() && id[0] == '0') p.at(10, 47, 0, 7, p.st.modelName);
}

}  // namespace rp
