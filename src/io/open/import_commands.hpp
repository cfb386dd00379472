#pragma once

#include "foundation/containers/small_int_set.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace kv {

class Job;

// The engine half of the import commands and of the automation's import
// methods: what they do once the files are chosen.

// The first layer of a job-file or netlist import: the current layer while
// it holds no data; else the layer after the highest one holding data, moved
// on by one more when that next layer is empty too.
int JobImportStartLayer(int currentLayer);

// The files chosen together in an import dialog, in its order. The first job
// file (or ".gbrjob") among them is imported alone, a job file merged from
// the current layer on, and the others are named in a message as not
// imported; without one, every file is imported with the job's import kind.
bool ImportChosenFiles(Job& job, const std::vector<std::string>& paths);

// A name starting with '/' or '\', or with ':' as its second character.
bool IsFullPath(std::string_view name);
// The layers 1-255 that have a name and are visible.
SET_OF_SMALL_INTS NamedVisibleLayers();
bool AnyNameNotFullPath(const SET_OF_SMALL_INTS& layers);
// Reads into each layer of the set the Gerber file its name gives, relative
// to the current folder; on success the status names the set.
bool ImportFromLayerNames(Job& job, const SET_OF_SMALL_INTS& layers);

// GuessAndImportFile with statement 228 recorded first, as the "Guess and
// Import File" command and the automation's ImportGuess replay it.
bool GuessAndImportRecorded(Job& job, const std::string& path, int layer);

// The netlist file read into the layer; record: statement 122 with the layer
// less one, before the file is tried.
bool ImportNetlistFile(Job& job, const std::string& path, int layer, bool record);
// The GDS-TXT file read into the layer with the two options, then the view
// brought up to date; statement 284 is recorded first.
bool ImportGDSText(const std::string& path, int layer, bool group, bool preserve);

// The archive text of the automation's zip import: a bare path becomes
// "Zip=" and the path; a text starting "zip" (any case) or holding a comma is
// an options text already and stays as it is.
std::string ZipImportText(std::string_view text);

} // namespace kv
