#pragma once

namespace kv {

struct ImportRequest;

// Imports the request's DPF file: translated into extended Gerber in a
// folder the import makes (and removes, whatever happens), which the Gerber
// reader reads with the extended records honoured. True when the
// translation and the read both succeeded.
bool ImportDPF(const ImportRequest& request);

// The translated file read as Gerber with its extended records honoured;
// nothing of it stays unless the whole read succeeded, and nothing the
// records left open reaches the next import.
bool ReadExtendedGerberFile(const ImportRequest& request);

} // namespace kv
