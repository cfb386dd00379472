#pragma once

#include "generate/stencil/stencil_model.hpp"

#include <memory>
#include <string>

namespace kv {

class CommandTable;

// The model of the last successful run or load, and the folder the model
// chooser starts in; neither goes into the job.
struct STENCIL_MODEL_STATE {
    std::unique_ptr<STENCIL_MODEL> current;
    std::string lastFolder;
};
STENCIL_MODEL_STATE& StencilModelState();

// The selected bank holds elements and the view shows it.
bool CanUseSelection();

// A model of a definition text over the settings' options and the board's
// D-codes; throws the text's error.
std::unique_ptr<STENCIL_MODEL> ReadStencilModel(const std::string& text);

// The tables of the current board.
STENCIL_TABLES BoardStencilTables();

// Save Existing Model: the current model's definition into the file the
// user names ("Model saved to %s").
void SaveStencilModel();
// Load Model From File: the model of the file the user opens becomes
// current ("Model loaded from %s"); a cancel or an unreadable model (its
// message after the model's name) keeps the current one. True when loaded.
bool LoadStencilModel();
// Convert From Library: every model of the folder the user chooses applied
// to the selection in the library order, one undo step; no current model
// after it. The polygons generated, -1 after a message or a cancel.
int ConvertStencilLibrary();
// Use Existing Model: the current model on the selection; its count, -1
// after a message.
int UseExistingStencilModel();

void AddStencilModelCommands(CommandTable& commands);
void InstallStencilModelCommands();

} // namespace kv
