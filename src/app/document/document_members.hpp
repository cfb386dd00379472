#pragma once

namespace kv {

class DispatchTable;

// Binds the job members the document serves: NewJob (the New command; with
// messages off the job is discarded without a question), LoadJob (the open
// dispatch, as for the user), SaveJob (the job saved to the path, which
// becomes its path), JobName (the job file's path, else the title),
// SetJobName, ImportX (a file of a named kind into a layer at an origin; a
// refused kind or origin gives false without an error) and SetSaveOptions.
void BindDocumentMembers(DispatchTable& table);

} // namespace kv
