#pragma once

#include <string>

namespace kv {

// Where the inspection server is told to fetch a board layer's reference
// files, and how long to wait for it.
struct AOI_SERVER_REQUEST {
    std::string server;
    int port = 0;
    // The folder as the server's machine names it.
    std::string path;
    int connectTimeoutMs = 5000;
    int replyTimeoutMs = 120000;
};

// The request bytes: command 1, the path's length (i32, little-endian), the
// path, and '0'.
std::string AoiServerRequestBytes(const std::string& path);
// The text of a failure status byte; empty for 0 (done) and 3 (working).
std::string AoiServerStatusText(int status);

// Sends the request and reads status bytes until the server is done (true)
// or failed, Esc was pressed ("Aborted", no box) or a wait ran out; every
// failure but Esc shows the CAMTEK error box.
bool SignalAoiServer(const AOI_SERVER_REQUEST& request);

} // namespace kv
