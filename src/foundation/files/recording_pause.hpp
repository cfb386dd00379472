#pragma once

namespace kv {

// Holds macro recording off for its life and puts back the state it found, so
// that the steps of an import are not recorded as statements of their own;
// nested scopes restore in reverse order.
class CRecordingPause {
public:
    CRecordingPause();
    ~CRecordingPause();
    CRecordingPause(const CRecordingPause&) = delete;
    CRecordingPause& operator=(const CRecordingPause&) = delete;

private:
    int saved_;
};

} // namespace kv
