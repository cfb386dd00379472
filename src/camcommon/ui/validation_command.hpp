#pragma once

namespace kv {

class Job;

// Validate: the job's markers replaced by the findings of the component
// validation with the options of the settings record; the result lines in
// an information box and, when there are findings, the "Components
// Validation" navigator. "No matching component and copper layers found"
// when neither side has both layers.
void ValidateComponentsCommand(Job& job);

// A shown component layer holds a component in either bank.
bool HasShownComponents();

} // namespace kv
