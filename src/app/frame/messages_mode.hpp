#pragma once

#include <string>
#include <string_view>

namespace kv {

// The message levels' names, -1 to 2: "Background", "Batch", "Interactive",
// "Detailed".
std::string MessagesModeName(int mode);
// The level whose name the text begins with; false for none.
bool FindMessagesMode(std::string_view text, int& mode);

// The level -1..2 becomes the program's (the settings record takes it when
// it is saved). Entering
// Background suspends view drawing once, however often it is chosen; leaving
// it resumes drawing and refreshes the layer bars. Recorded with its name.
void SetMessagesMode(int mode);

} // namespace kv
