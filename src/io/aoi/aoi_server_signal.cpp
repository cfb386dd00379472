/*
 * Tells an inspection server over one stream connection where to fetch files, and blocks until a
 * final answer arrives. SignalAoiServer opens the connection, connects, writes the bytes from
 * AoiServerRequestBytes and reads status bytes while they say working. The connect, the wait loop
 * and the reads share one Esc flag, so a press noticed in one of them ends the whole run.
 * Connection errors and failure statuses end in the CAMTEK box, the latter worded by
 * AoiServerStatusText.
 */
#include "io/aoi/aoi_server_signal.hpp"

#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "io/aoi/camtek_params.hpp"
#include "platform/platform.hpp"

#include <array>
#include <cstdint>

namespace kv {

namespace {

using platform::IStreamConnection;

constexpr std::uint8_t kSignalCommand = 1;
constexpr char kSignalEndMark = '0';
constexpr int kStatusDone = 0;
constexpr int kStatusWorking = 3;

// Indexed by the status byte. Entries 0 and 3 only hold the places, since AoiServerStatusText
// returns before it would look them up.
constexpr std::array<const char*, 11> kStatusTexts = {
    "",
    "Busy. Try later",
    "Full",
    "",
    "Can\u2019t find job-layer path",
    "Can\u2019t zip job-layer file",
    "Can\u2019t unzip job-layer file",
    "FTP login failed",
    "FTP wrong password",
    "FTP connection failed",
    "FTP can\u2019t transfer files",
};

} // namespace

std::string AoiServerRequestBytes(const std::string& path) {
    std::string bytes(1, static_cast<char>(kSignalCommand));
    const auto length = static_cast<std::uint32_t>(path.size());
    // Low byte first whatever the host's byte order: a path of 300 bytes gives 44, 1, 0, 0.
    for (int shift = 0; shift < 32; shift += 8) {
        bytes += static_cast<char>((length >> shift) & 0xFF);
    }
    return bytes + path + kSignalEndMark;
}

std::string AoiServerStatusText(int status) {
    if (status == kStatusDone || status == kStatusWorking) {
        return {};
    }
    // Negative values and codes from 11 up go to the unknown text, which keeps the index inside
    // the table.
    if (status > 0 && status < static_cast<int>(kStatusTexts.size())) {
        return kStatusTexts[static_cast<std::size_t>(status)];
    }
    return FormatString("Unknown status code (%d)", status);
}

bool SignalAoiServer(const AOI_SERVER_REQUEST& request) {
    const std::string name = FormatString("%s:%d", request.server, request.port);
    WorkingStatus("Signaling server %s", name);
    bool aborted = false;
    // Esc between bytes and during every wait; each press is taken once.
    const auto keepWaiting = [&aborted] {
        // Once set, the flag stays set and no further poll is made, so the tests after the waits
        // still see the press.
        aborted = aborted || PollUserAbort();
        return !aborted;
    };
    const auto communicationError = [&name](const std::string& detail) {
        CamtekError(FormatString("Could not communicate with server %s\n%s", name, detail));
        return false;
    };
    std::unique_ptr<IStreamConnection> connection = platform::StreamConnections().Open();
    if (!connection) {
        return communicationError("Error #0");
    }
    if (!connection->Connect(request.server, request.port, request.connectTimeoutMs, keepWaiting)) {
        // Fetched before Close, so that closing cannot change the error reported.
        const int error = connection->LastError();
        connection->Close();
        if (aborted) {
            ShowAborted();
            return false;
        }
        return communicationError(FormatString("Error #%d", error));
    }
    if (!connection->Write(AoiServerRequestBytes(request.path))) {
        const int error = connection->LastError();
        connection->Close();
        return communicationError(FormatString("Error #%d", error));
    }
    WorkingStatus("Waiting for response from %s. Press 'Esc' to cancel", name);
    // Starting as working forces a first read unless Esc comes earlier; each further 3 starts a
    // read with the full reply timeout again.
    int status = kStatusWorking;
    while (status == kStatusWorking) {
        if (!keepWaiting()) {
            break;
        }
        status = connection->ReadByte(request.replyTimeoutMs, keepWaiting);
    }
    const int error = connection->LastError();
    connection->Close();
    if (aborted || status == IStreamConnection::kCancelled) {
        ShowAborted();
        return false;
    }
    if (status == IStreamConnection::kTimedOut) {
        return communicationError(
            FormatString("No answer within %d seconds", request.replyTimeoutMs / 1000));
    }
    if (status == IStreamConnection::kClosed) {
        return communicationError(FormatString("Error #%d", error));
    }
    if (status != kStatusDone) {
        CamtekError(FormatString("Server %s: %s", name, AoiServerStatusText(status)));
        return false;
    }
    return true;
}

} // namespace kv
