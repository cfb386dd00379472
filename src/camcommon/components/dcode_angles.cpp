/*
 * Moves shape rotations between the board's D-code table, a flat list of number and angle, and the
 * bytes of a protobuf message. Building from the table skips unturned shapes, so a number missing
 * from the list reads as rotation 0 on lookup. The lookup is a binary search and needs the list
 * ascending by number.
 */
#include "camcommon/components/dcode_angles.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "proto/DCodeAngle.pb.h"

#include <algorithm>
#include <stdexcept>

namespace kv {

DCodeAngleList ReadDCodeAngles(std::string_view bytes) {
    GOOGLE_PROTOBUF_VERIFY_VERSION;
    QXTProto::DCodeAngles message;
    // ParseFromArray takes the length as an int, so a longer input is refused before the cast
    // could turn it into a wrong length.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX) ||
        !message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
        throw std::runtime_error("Failed to parse DCodeAngles");
    }
    DCodeAngleList list;
    list.reserve(static_cast<std::size_t>(message.angles_size()));
    for (const QXTProto::Angle& angle : message.angles()) {
        list.push_back({angle.dcodenumber(), angle.angle()});
    }
    return list;
}

DCodeAngleList BuildDCodeAngles() {
    DCodeAngleList list;
    BoardDCodes().ForEachDCode([&list](DIX_DESC& record) {
        if (record.shape.rotation != 0) {
            list.push_back({static_cast<std::int32_t>(record.number), record.shape.rotation});
        }
    });
    return list;
}

std::string SerializeDCodeAngles(const DCodeAngleList& list) {
    GOOGLE_PROTOBUF_VERIFY_VERSION;
    QXTProto::DCodeAngles message;
    for (const DCODE_ANGLE& entry : list) {
        QXTProto::Angle* angle = message.add_angles();
        angle->set_dcodenumber(entry.number);
        angle->set_angle(entry.angle);
    }
    return message.SerializeAsString();
}

double LookupDCodeAngle(const DCodeAngleList& list, std::int32_t number) {
    // With 10 and 20 listed, 15 lands on the entry for 20; the equality test turns that into 0.0.
    const auto found =
        std::lower_bound(list.begin(), list.end(), number,
                         [](const DCODE_ANGLE& entry, std::int32_t n) { return entry.number < n; });
    return found != list.end() && found->number == number ? found->angle : 0.0;
}

bool AnyDCodeHasAngle() {
    bool any = false;
    BoardDCodes().ForEachDCode(
        [&any](DIX_DESC& record) { any = any || record.shape.rotation != 0; });
    return any;
}

} // namespace kv
