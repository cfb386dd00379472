#pragma once

#include <string>

namespace kv::bridge {

// The stencil model chooser. Each dialog starts in folder and shows the
// model files ("*.stmod"); each answer is empty when the user cancelled.
// Fields of an answer are separated by a TAB.

// Saves the definition text in the model file the user names; its path.
std::string StencilModelSave(const std::string& folder, const std::string& text);
// The model file the user opens: its path, then its definition text.
std::string StencilModelLoad(const std::string& folder);
// The folder the user chooses (with a trailing '/'), then the name of each
// model file in it, without extension, in name order.
std::string GetModels(const std::string& folder);

} // namespace kv::bridge
