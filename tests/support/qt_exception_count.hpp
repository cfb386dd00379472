#pragma once

namespace kv::test {

// How many exceptions reached the test main's QApplication::notify, that is,
// crossed Qt's event handling; widget tests only.
int ExceptionsThroughQt();

} // namespace kv::test
