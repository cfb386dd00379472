/*
 * Keeps the one pointer through which the rest of the program reaches the live ProgramObjects; the
 * constructor sets it and the destructor clears it.
 */
#include "app/shell/program_objects.hpp"

#include "job/settings/cam_settings.hpp"

#include <cassert>

namespace kv {

namespace {

ProgramObjects* gProgram = nullptr;

} // namespace

ProgramObjects::ProgramObjects() {
    CamSettings();
    // One owner at a time: a second would take over the pointer, and its destructor would leave
    // null while the first still lived.
    assert(gProgram == nullptr);
    gProgram = this;
}

ProgramObjects::~ProgramObjects() {
    gProgram = nullptr;
}

ProgramObjects* Program() {
    return gProgram;
}

std::string ProductName() {
    return gProgram != nullptr && !gProgram->productName.empty() ? gProgram->productName
                                                                 : std::string("Kelvarine");
}

} // namespace kv
